#include "platform/nav/nav_mesh_cache.hpp"

#include <cmath>
#include <cstring>

#include <spdlog/fmt/fmt.h>

#include "platform/safe_file.hpp"

namespace orc {
namespace {

constexpr char kMagic[8] = {'O', 'R', 'C', 'N', 'A', 'V', 'P', 'M'};
// A file with another number is refused before its payload is parsed, so a change to the payload's
// layout needs a new number here.
constexpr std::uint32_t kFormat = 1;
constexpr std::uint16_t kNone = 0xffff;  // Recast's unused vertex slot and missing neighbour
constexpr int kMaxVertsPerPoly = 6;      // Detour's most
// 65535 vertices and polygons of six sides take under 2 MiB: a larger file is no mesh file.
constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

// Header: magic, format, key, payload length, payload checksum.
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 + 8 + 4 + 8;

// Appends values as they lie in memory, so the bytes follow this machine's byte order. T must be
// trivially copyable.
class Writer {
public:
    std::string bytes;
    template <class T>
    void Put(const T& v) {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    template <class T>
    void PutAll(const std::vector<T>& v) {
        bytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
};

// Reads back what Writer wrote, in the same order. It only views the bytes, which must outlive it;
// a failed read moves nothing and leaves its target as it was.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    template <class T>
    bool Get(T& v) {
        if (rest_.size() < sizeof v) return false;
        std::memcpy(&v, rest_.data(), sizeof v);
        rest_.remove_prefix(sizeof v);
        return true;
    }
    template <class T>
    bool GetAll(std::vector<T>& v, std::size_t count) {
        // Dividing avoids the overflow that count * sizeof(T) could meet, and a count too large is
        // refused before any memory is taken for it.
        if (rest_.size() / sizeof(T) < count) return false;
        v.resize(count);
        if (count > 0) std::memcpy(v.data(), rest_.data(), count * sizeof(T));
        rest_.remove_prefix(count * sizeof(T));
        return true;
    }
    std::size_t Left() const { return rest_.size(); }

private:
    std::string_view rest_;
};

// Returns why the mesh cannot be used, or an empty string. The arrays must already have the sizes
// their counts imply, as polys is indexed here without a bounds check.
std::string CheckMesh(const NavPolyMesh& m) {
    for (float v : {m.bmin[0], m.bmin[1], m.bmin[2], m.bmax[0], m.bmax[1], m.bmax[2]})
        if (!std::isfinite(v)) return "its bounds are not finite";
    // Written as !(x > 0) so that a NaN fails too.
    if (!(m.cs > 0) || !(m.ch > 0) || !std::isfinite(m.cs) || !std::isfinite(m.ch))
        return "its cell size is not positive";
    const std::size_t nverts = m.verts.size() / 3, npolys = m.areas.size(), nvp = static_cast<std::size_t>(m.nvp);
    if (npolys == 0) return "it has no polygons";
    for (std::size_t p = 0; p < npolys; ++p) {
        // Each polygon takes 2 * nvp entries, corners first, then the neighbour across each edge.
        // With nvp 6, polygon 2 has its corners at 24 to 29 and its neighbours at 30 to 35.
        const std::uint16_t* poly = &m.polys[p * nvp * 2];
        std::size_t sides = 0;
        while (sides < nvp && poly[sides] != kNone) {
            if (poly[sides] >= nverts) return fmt::format("polygon {} names vertex {} of {}", p, poly[sides], nverts);
            ++sides;
        }
        if (sides < 3) return fmt::format("polygon {} has fewer than three corners", p);
        for (std::size_t j = sides; j < nvp; ++j)
            if (poly[j] != kNone) return fmt::format("polygon {} has a corner after its last", p);
        for (std::size_t j = 0; j < sides; ++j) {
            const std::uint16_t n = poly[nvp + j];
            // The high bit marks an edge with no polygon of this mesh behind it: 0xffff and 0x8002
            // pass, 0x8005 is refused.
            if (n & 0x8000) {
                const int dir = n & 0xf;  // a border, or a portal to a neighbouring tile's side
                if (dir != 0xf && dir > 3) return fmt::format("polygon {} has an edge of unknown kind", p);
            } else if (n >= npolys) {
                return fmt::format("polygon {} names neighbour {} of {}", p, n, npolys);
            }
        }
    }
    return {};
}

}  // namespace

// Takes the hash so far, so data in several pieces can be hashed by passing each result on to the
// next call. No bytes leave h unchanged.
std::uint64_t Fnv1a(std::uint64_t h, const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// The payload is built first because the header holds its length and checksum. The order of fields
// must match DecodeNavMeshCache.
std::string EncodeNavMeshCache(std::uint64_t key, const NavPolyMesh& m) {
    Writer payload;
    for (float v : m.bmin) payload.Put(v);
    for (float v : m.bmax) payload.Put(v);
    payload.Put(m.cs);
    payload.Put(m.ch);
    payload.Put(static_cast<std::uint32_t>(m.verts.size() / 3));
    payload.Put(static_cast<std::uint32_t>(m.areas.size()));
    payload.Put(static_cast<std::uint32_t>(m.nvp));
    payload.PutAll(m.verts);
    payload.PutAll(m.polys);
    payload.PutAll(m.areas);
    Writer file;
    file.bytes.append(kMagic, sizeof kMagic);
    file.Put(kFormat);
    file.Put(key);
    file.Put(static_cast<std::uint32_t>(payload.bytes.size()));
    file.Put(Fnv1a(kFnv1aStart, payload.bytes.data(), payload.bytes.size()));
    return file.bytes + payload.bytes;
}

// Leaves `mesh` untouched unless it returns an empty string.
std::string DecodeNavMeshCache(std::string_view bytes, std::uint64_t key, NavPolyMesh& mesh) {
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return "not a navigation mesh file";
    Reader header(bytes.substr(sizeof kMagic, kHeaderBytes - sizeof kMagic));
    std::uint32_t format = 0, length = 0;
    std::uint64_t storedKey = 0, checksum = 0;
    // These results need no check: the size test above guarantees the 24 bytes read here.
    header.Get(format);
    header.Get(storedKey);
    header.Get(length);
    header.Get(checksum);
    if (format != kFormat) return fmt::format("format {} where {} is read", format, kFormat);
    if (storedKey != key) return "built from other floors, obstacles, build settings or Recast";
    const std::string_view payload = bytes.substr(kHeaderBytes);
    if (payload.size() != length) return fmt::format("{} bytes where its header says {}", payload.size(), length);
    if (Fnv1a(kFnv1aStart, payload.data(), payload.size()) != checksum) return "its checksum does not match";

    NavPolyMesh m;
    Reader in(payload);
    std::uint32_t nverts = 0, npolys = 0, nvp = 0;
    for (float& v : m.bmin) in.Get(v);
    for (float& v : m.bmax) in.Get(v);
    in.Get(m.cs);
    in.Get(m.ch);
    if (!in.Get(nverts) || !in.Get(npolys) || !in.Get(nvp)) return "it is cut short";
    // Checked before the arrays are sized from these counts. At most 65535 vertices also means
    // that no valid index equals kNone.
    if (nverts > kNone || npolys > kNone || nvp < 3 || nvp > kMaxVertsPerPoly) return "its counts are out of range";
    m.nvp = static_cast<int>(nvp);
    if (!in.GetAll(m.verts, std::size_t{nverts} * 3) || !in.GetAll(m.polys, std::size_t{npolys} * nvp * 2) ||
        !in.GetAll(m.areas, npolys))
        return "it is cut short";
    if (in.Left() != 0) return "it has bytes after the mesh";
    if (std::string why = CheckMesh(m); !why.empty()) return why;
    mesh = std::move(m);
    return {};
}

std::string ReadNavMeshCache(const std::string& path, std::string& bytes) {
    std::string error;
    switch (ReadRegularFile(path, bytes, error, {.maxBytes = kMaxFileBytes, .kind = "mesh file"})) {
        case FileStatus::Missing: return "missing";
        case FileStatus::Failed: return error;
        case FileStatus::Done: break;
    }
    return {};
}

std::string WriteNavMeshCache(const std::string& path, std::uint64_t key, const NavPolyMesh& mesh) {
    // Rebuilt whenever it is lost: a kill must not leave half a file, a power loss may lose it.
    return WriteFileAtomically(path, EncodeNavMeshCache(key, mesh), FolderSync::No);
}

}  // namespace orc

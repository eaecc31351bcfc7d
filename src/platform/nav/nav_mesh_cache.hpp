#pragma once
// The polygon mesh Recast builds from a NavGeometry, and its file in the data folder, so that a
// world whose floors and obstacles have not changed skips the build. The file is untrusted: it is
// read whole up to a bound, its header, length and checksum must match, and every index in it
// must lie in range before Detour sees it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orc {

struct NavPolyMesh {
    std::vector<std::uint16_t> verts;  // x, y, z in cells from `bmin`, per vertex
    // Per polygon `nvp` vertex indices (unused ones 0xffff), then `nvp` neighbours, as Recast lays them out.
    std::vector<std::uint16_t> polys;
    std::vector<std::uint8_t> areas;  // per polygon
    int nvp = 0;
    std::array<float, 3> bmin{}, bmax{};
    float cs = 0, ch = 0;

    int PolygonCount() const { return static_cast<int>(areas.size()); }
    bool operator==(const NavPolyMesh&) const = default;
};

// FNV-1a, 64 bits, continued from `h`.
std::uint64_t Fnv1a(std::uint64_t h, const void* data, std::size_t size);
inline constexpr std::uint64_t kFnv1aStart = 14695981039346656037ull;

// The file's bytes for `mesh`, built from inputs whose hash is `key`.
std::string EncodeNavMeshCache(std::uint64_t key, const NavPolyMesh& mesh);
// Fills `mesh` from `bytes`; an empty text on success, else why they are no usable mesh for `key`
// (`mesh` is then left as it was).
std::string DecodeNavMeshCache(std::string_view bytes, std::uint64_t key, NavPolyMesh& mesh);
// Reads the file at `path` into `bytes`, refusing one larger than any mesh file or anything but a
// regular file (never waiting on a FIFO); an empty text on success, "missing" when there is none.
std::string ReadNavMeshCache(const std::string& path, std::string& bytes);
// Writes the file at `path` for `mesh`, replacing the old one whole; an error text, empty on success.
std::string WriteNavMeshCache(const std::string& path, std::uint64_t key, const NavPolyMesh& mesh);

}  // namespace orc

#include "platform/nav/recast_nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#if defined(__GLIBC__)
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <spdlog/fmt/fmt.h>

#include "platform/log.hpp"
#include "platform/safe_file.hpp"

namespace orc {
namespace {

constexpr int kMaxGridCells = 2048;       // per side; beyond it the build would take seconds and gigabytes
constexpr float kOnMesh = 0.01f;          // a point this close (horizontally) to walkable ground is on it
constexpr int kVertsPerPoly = 6;          // Detour's most
constexpr float kWalkableSlope = 45.0f;   // degrees
constexpr float kEdgeLength = 12.0f;      // metres: the longest outline edge before it is split
constexpr float kSimplification = 1.3f;   // cells an outline may stray from the region's edge
constexpr int kMinRegionArea = 8;         // cells; only islands this small and unconnected are dropped
constexpr int kMergeRegionArea = 400;     // cells
// Raised whenever the build changes what it makes from the same shapes, so older mesh files are rebuilt.
constexpr std::uint32_t kBuildVersion = 1;

// Keeps Recast's last error message for the build's error text.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(std::max(0, len)));
    }
};

template <class T, void (*Free)(T*)>
struct RcFree {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcFree<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RcFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RcFree<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcFree<rcPolyMesh, rcFreePolyMesh>>;

// Corners of a rectangle turned by `yaw` about y, in winding order.
void Footprint(Vec3 center, float sizeX, float sizeZ, float yaw, float out[12]) {
    const Quat turn = Quat::Euler(0, yaw, 0);
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    const Vec3 local[4] = {{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}};
    for (int i = 0; i < 4; ++i) {
        Vec3 c = center + turn * local[i];
        out[i * 3 + 0] = c.x;
        out[i * 3 + 1] = c.y;
        out[i * 3 + 2] = c.z;
    }
}

bool Positive(float v) { return std::isfinite(v) && v > 0; }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string CheckGeometry(const NavGeometry& g) {
    if (g.floors.empty()) return "no floor rectangles to walk on";
    for (std::size_t i = 0; i < g.floors.size(); ++i) {
        const NavRect& f = g.floors[i];
        if (!Finite(f.center) || !std::isfinite(f.yaw) || !Positive(f.size.x) || !Positive(f.size.y))
            return fmt::format("floor rectangle {} needs a finite centre and heading and a positive size", i);
    }
    for (std::size_t i = 0; i < g.obstacles.size(); ++i) {
        const NavBox& b = g.obstacles[i];
        if (!Finite(b.center) || !std::isfinite(b.yaw) || !Positive(b.size.x) || !Positive(b.size.y) ||
            !Positive(b.size.z))
            return fmt::format("obstacle box {} needs a finite centre and heading and a positive size", i);
    }
    if (!std::isfinite(g.agentRadius) || g.agentRadius < 0) return "the agent radius must be zero or more";
    if (!Positive(g.agentHeight)) return "the agent height must be positive";
    if (!std::isfinite(g.agentClimb) || g.agentClimb < 0) return "the agent climb must be zero or more";
    if (!Positive(g.cellSize) || !Positive(g.cellHeight)) return "the cell size and height must be positive";
    if (!Positive(g.searchExtent)) return "the search extent must be positive";
    return {};
}

void Store(const float* p, Vec3& v) { v = {p[0], p[1], p[2]}; }

// Metres: the points Detour lays along a polygon's edges may stray this far outside the box of
// its corners by rounding.
constexpr float kEdgeRounding = 0.01f;

// Less than the square of the level (x, z) distance from `p` to the nearest point of polygon `ref`,
// on it or over it: the distance to the box round its corners, less the rounding of its edges.
float LevelGapBelow(const dtNavMesh& mesh, dtPolyRef ref, const float* p) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    if (poly->getType() != DT_POLYTYPE_GROUND || poly->vertCount == 0) return 0;
    const float* v = &tile->verts[poly->verts[0] * 3];
    float minX = v[0], maxX = v[0], minZ = v[2], maxZ = v[2];
    for (int k = 1; k < poly->vertCount; ++k) {
        v = &tile->verts[poly->verts[k] * 3];
        minX = std::min(minX, v[0]), maxX = std::max(maxX, v[0]);
        minZ = std::min(minZ, v[2]), maxZ = std::max(maxZ, v[2]);
    }
    const float dx = std::max(std::max(minX - p[0], p[0] - maxX) - kEdgeRounding, 0.0f);
    const float dz = std::max(std::max(minZ - p[2], p[2] - maxZ) - kEdgeRounding, 0.0f);
    return dx * dx + dz * dz;
}

struct NearestPoly {
    dtPolyRef ref = 0;  // 0: none yet
    float gap = 0;      // squared metres, by the measure of FindNearest
    float point[3] = {0, 0, 0};
};

// Takes the nearest of `refs` into `n` when it is nearer than what `n` holds (see FindNearest):
// a strict order over gap, point and reference, so the answer does not depend on the order the
// polygons come in or on a polygon seen twice. The nearest point is the costly part; it lies on
// its polygon, so the polygons are taken nearest bounds first, and those whose bounds lie farther
// than the best gap found (which can neither win nor tie) are never measured.
void TakeNearest(const dtNavMeshQuery& q, std::span<dtPolyRef> refs, std::span<float> bounds, const float* p,
                 float climb, NearestPoly& n) {
    const dtNavMesh& mesh = *q.getAttachedNavMesh();
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const float b = LevelGapBelow(mesh, refs[i], p);
        const dtPolyRef r = refs[i];
        std::size_t j = i;
        for (; j > 0 && bounds[j - 1] > b; --j) {
            bounds[j] = bounds[j - 1];
            refs[j] = refs[j - 1];
        }
        bounds[j] = b;
        refs[j] = r;
    }
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (n.ref && bounds[i] > n.gap) break;
        const dtPolyRef ref = refs[i];
        float point[3];
        bool over = false;
        if (dtStatusFailed(q.closestPointOnPoly(ref, p, point, &over))) continue;
        float gap;
        if (over) {
            const float above = std::fabs(p[1] - point[1]) - climb;
            gap = above > 0 ? above * above : 0;
        } else {
            const float dx = p[0] - point[0], dy = p[1] - point[1], dz = p[2] - point[2];
            gap = dx * dx + dy * dy + dz * dz;
        }
        bool better = !n.ref || gap < n.gap;
        if (!better && gap == n.gap) {
            if (point[0] != n.point[0]) better = point[0] < n.point[0];
            else if (point[2] != n.point[2]) better = point[2] < n.point[2];
            else if (point[1] != n.point[1]) better = point[1] < n.point[1];
            else better = ref < n.ref;
        }
        if (!better) continue;
        n.ref = ref;
        n.gap = gap;
        for (int k = 0; k < 3; ++k) n.point[k] = point[k];
    }
}

// The polygon nearest `p` within the box, and the nearest point on it, as Detour's findNearestPoly
// measures: the gap in height alone (less the climb) to a polygon straight above or below, the
// straight-line gap to any other. Detour keeps the first of polygons at the same gap in the order
// of its bounding-volume tree, which the C library's sort lays out (glibc and musl order equal keys
// differently), so a point midway between two mirror polygons found different ones on different
// builds. Here a tie goes to the nearest point with the lowest x, then z, then y, then to the
// lower polygon reference: the same polygon on every build.
//
// Detour also clamps the search box to the mesh's bounds, so a point far above, below or beside
// the mesh still "finds" a polygon at its edge; the nearest point has to lie within the box.
dtPolyRef FindNearest(const dtNavMeshQuery& q, const dtQueryFilter& filter, const float* p, const float* extent,
                      float climb, std::span<dtPolyRef> nearby, std::span<float> bounds, float* nearest) {
    // Most points stand on the mesh or close to it: a narrower box about them is searched first.
    // Every polygon the wide box adds lies outside the narrow one, at least its half width away
    // (less the rounding of its edges) from `p` at its centre; a polygon found nearer than that is
    // the answer the wide box gives.
    constexpr float kNarrow = 1.0f;  // metres: the narrow box's half width
    const float narrow[3] = {std::min(extent[0], kNarrow), extent[1], std::min(extent[2], kNarrow)};
    const bool wider = narrow[0] < extent[0] || narrow[2] < extent[2];
    const float sure = std::min(narrow[0], narrow[2]) - kEdgeRounding;
    NearestPoly n;
    const int room = static_cast<int>(std::min(nearby.size(), bounds.size()));
    int count = 0;
    q.queryPolygons(p, wider ? narrow : extent, &filter, nearby.data(), &count, room);
    TakeNearest(q, nearby.first(static_cast<std::size_t>(count)), bounds, p, climb, n);
    if (wider && !(n.ref && n.gap < sure * sure)) {
        count = 0;
        q.queryPolygons(p, extent, &filter, nearby.data(), &count, room);
        TakeNearest(q, nearby.first(static_cast<std::size_t>(count)), bounds, p, climb, n);
    }
    if (!n.ref) return 0;
    for (int i = 0; i < 3; ++i) {
        nearest[i] = n.point[i];
        if (std::fabs(nearest[i] - p[i]) > extent[i]) return 0;
    }
    return n.ref;
}
float HorizontalGap(Vec3 a, const float* b) { return Mathf::Hypot(a.x - b[0], a.z - b[2]); }

// The GNU build id of the loaded file that holds Recast (its shared library, or the program when
// it is linked in), so that a mesh file made by another Recast is never taken for this one's.
// Empty when the file carries none.
std::string RecastBuildId() {
#if !defined(__GLIBC__)
    // No loaded ELF files to read (the web build has Recast inside its one module): its compiler
    // tells the builds apart.
    return std::string("compiled by ") + __VERSION__;
#else
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&rcBuildPolyMesh), &info) || !info.dli_fbase) return {};
    struct Search {
        const void* base;
        std::string id;
    } search{info.dli_fbase, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            // The object whose first loaded segment starts where dladdr says Recast's file does.
            bool found = false;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = object->dlpi_phdr[i];
                found = found || (ph.p_type == PT_LOAD && ph.p_offset == 0 &&
                                  reinterpret_cast<const void*>(object->dlpi_addr + ph.p_vaddr) == s.base);
            }
            if (!found) return 0;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = object->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                const char* at = reinterpret_cast<const char*>(object->dlpi_addr + ph.p_vaddr);
                const char* end = at + ph.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, at, sizeof note);
                    const char* name = at + sizeof note;
                    const char* desc = name + ((note.n_namesz + 3) & ~3u);
                    const char* next = desc + ((note.n_descsz + 3) & ~3u);
                    if (next > end) break;
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        s.id.assign(desc, note.n_descsz);
                        return 1;
                    }
                    at = next;
                }
            }
            return 1;
        },
        &search);
    return search.id;
#endif
}

}  // namespace

struct RecastNavMesh::Detour {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int maxNodes = 0;
    std::vector<dtPolyRef> corridor;
    std::vector<float> straight;  // x, y, z per way-point
    std::vector<dtPolyRef> nearby;  // the polygons about a start or target: room for every polygon
    std::vector<float> nearbyBounds;  // of each of those, how near `p` it can lie (squared metres)
    float climb = 0;
    int polygons = 0;

    void Reset() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
    }
    ~Detour() { Reset(); }
};

RecastNavMesh::RecastNavMesh(int maxWaypoints, int maxNodes, int maxCorridor) : dt_(std::make_unique<Detour>()) {
    dt_->maxNodes = std::clamp(maxNodes, 16, 65535);  // Detour's node pool indexes with 16 bits
    dt_->corridor.resize(static_cast<std::size_t>(std::max(1, maxCorridor)));
    dt_->straight.resize(static_cast<std::size_t>(std::max(2, maxWaypoints)) * 3);
}

RecastNavMesh::~RecastNavMesh() = default;

bool RecastNavMesh::Ready() const { return dt_->query != nullptr; }
int RecastNavMesh::PolygonCount() const { return dt_->polygons; }

std::uint64_t RecastNavMesh::CacheKey(const NavGeometry& g) {
    // Everything the polygon build reads: the shapes, the agent and cell sizes, the build's own
    // settings (kept in step by hand: change one here and in Recast's config together), and
    // which Recast builds it.
    std::uint64_t h = kFnv1aStart;
    auto mix = [&h](const auto& v) { h = Fnv1a(h, &v, sizeof v); };
    mix(kBuildVersion);
    mix(kMaxGridCells);
    mix(kVertsPerPoly);
    mix(kWalkableSlope);
    mix(kEdgeLength);
    mix(kSimplification);
    mix(kMinRegionArea);
    mix(kMergeRegionArea);
    static const std::string recast = RecastBuildId();
    h = Fnv1a(h, recast.data(), recast.size());
    mix(g.floors.size());
    for (const NavRect& f : g.floors) {
        for (float v : {f.center.x, f.center.y, f.center.z, f.size.x, f.size.y, f.yaw}) mix(v);
    }
    mix(g.obstacles.size());
    for (const NavBox& b : g.obstacles) {
        for (float v : {b.center.x, b.center.y, b.center.z, b.size.x, b.size.y, b.size.z, b.yaw}) mix(v);
    }
    for (float v : {g.agentRadius, g.agentHeight, g.agentClimb, g.cellSize, g.cellHeight}) mix(v);
    return h;
}

bool RecastNavMesh::Build(const NavGeometry& g) {
    dt_->Reset();
    fromCache_ = false;
    error_ = CheckGeometry(g);
    if (error_.empty()) error_ = BuildPolyMesh(g, poly_);
    return error_.empty() && Install(g);
}

bool RecastNavMesh::Build(const NavGeometry& g, const std::string& cachePath) {
    if (cachePath.empty()) return Build(g);
    dt_->Reset();
    fromCache_ = false;
    error_ = CheckGeometry(g);
    if (!error_.empty()) return false;
    const std::uint64_t key = CacheKey(g);
    std::string bytes;
    std::string why = ReadNavMeshCache(cachePath, bytes);
    if (why.empty()) why = DecodeNavMeshCache(bytes, key, poly_);
    if (why.empty() && (poly_.cs != g.cellSize || poly_.ch != g.cellHeight)) why = "its cell size is not the floor's";
    if (why.empty()) {
        if (Install(g)) {
            fromCache_ = true;
            return true;
        }
        why = "Detour could not load it: " + error_;
    }
    if (why != "missing") Log("navigation mesh cache {}: {}; building the mesh again", cachePath, why);
    error_ = BuildPolyMesh(g, poly_);
    if (!error_.empty() || !Install(g)) return false;
    if (std::string e = WriteNavMeshCache(cachePath, key, poly_); !e.empty())
        Log("navigation mesh cache {} not written: {}", cachePath, e);
    return true;
}

std::string RecastNavMesh::BuildPolyMesh(const NavGeometry& g, NavPolyMesh& out) {
    auto fail = [](std::string why) { return why; };

    // Floors become two triangles each; obstacles are not rasterised but cut out of the floor
    // below, so that their tops never become walkable islands whatever their height.
    std::vector<float> verts;
    std::vector<int> tris;
    verts.reserve(g.floors.size() * 12);
    tris.reserve(g.floors.size() * 6);
    for (const NavRect& f : g.floors) {
        const int base = static_cast<int>(verts.size() / 3);
        float corners[12];
        Footprint(f.center, f.size.x, f.size.y, f.yaw, corners);
        verts.insert(verts.end(), corners, corners + 12);
        for (int i : {0, 1, 2, 0, 2, 3}) tris.push_back(base + i);
    }
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(verts.data(), nverts, bmin, bmax);
    // The floor's height falls just under a cell boundary, so the walkable surface Recast
    // reports lies within a hundredth of a cell of it instead of up to a whole cell above.
    const float floorY = bmin[1];
    bmin[0] -= g.cellSize;
    bmin[2] -= g.cellSize;
    bmax[0] += g.cellSize;
    bmax[2] += g.cellSize;
    bmin[1] = floorY - 0.99f * g.cellHeight;
    bmax[1] += g.agentHeight + 2 * g.cellHeight;

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = g.cellSize;
    cfg.ch = g.cellHeight;
    cfg.walkableSlopeAngle = kWalkableSlope;
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(g.agentHeight / g.cellHeight)));
    cfg.walkableClimb = static_cast<int>(std::floor(g.agentClimb / g.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(g.agentRadius / g.cellSize));
    cfg.maxEdgeLen = static_cast<int>(kEdgeLength / g.cellSize);
    cfg.maxSimplificationError = kSimplification;
    cfg.minRegionArea = kMinRegionArea;
    cfg.mergeRegionArea = kMergeRegionArea;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells)
        return fail(fmt::format("the floor spans {} x {} cells, more than {} a side; raise the cell size",
                                cfg.width, cfg.height, kMaxGridCells));
    if (cfg.walkableHeight > RC_SPAN_MAX_HEIGHT || cfg.walkableRadius >= 255)
        return fail("the agent is too large for the cell size");

    BuildContext ctx;
    auto recastFail = [&](const char* step) {
        return fail(ctx.lastError.empty() ? std::string(step) : std::string(step) + ": " + ctx.lastError);
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return recastFail("the height field could not be made");
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_WALKABLE_AREA);
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
        return recastFail("the floor could not be rasterised");
    // Only floors at several heights give these filters work: low steps stay walkable, floors
    // with too little room above them do not.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return recastFail("the compact height field could not be made");
    solid.reset();

    // A box blocks the floor under it wherever it leaves an agent less than its height of room.
    for (const NavBox& b : g.obstacles) {
        float corners[12];
        Footprint(b.center, b.size.x, b.size.z, b.yaw, corners);
        const float bottom = b.center.y - b.size.y * 0.5f, top = b.center.y + b.size.y * 0.5f;
        rcMarkConvexPolyArea(&ctx, corners, 4, bottom - g.agentHeight, top, RC_NULL_AREA, *chf);
    }
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return recastFail("the agent radius could not be kept clear");
    if (!rcBuildDistanceField(&ctx, *chf)) return recastFail("the distance field could not be made");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return recastFail("the walkable regions could not be made");

    ContoursPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return recastFail("the region outlines could not be made");
    PolyMeshPtr poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return recastFail("the polygon mesh could not be made");
    if (poly->npolys == 0)
        return fail(fmt::format("no walkable ground is left once agents keep {} m from edges and obstacles",
                                g.agentRadius));
    out.verts.assign(poly->verts, poly->verts + static_cast<std::size_t>(poly->nverts) * 3);
    out.polys.assign(poly->polys, poly->polys + static_cast<std::size_t>(poly->npolys) * poly->nvp * 2);
    out.areas.assign(poly->areas, poly->areas + poly->npolys);
    out.nvp = poly->nvp;
    std::copy(poly->bmin, poly->bmin + 3, out.bmin.begin());
    std::copy(poly->bmax, poly->bmax + 3, out.bmax.begin());
    out.cs = poly->cs;
    out.ch = poly->ch;
    return {};
}

bool RecastNavMesh::Install(const NavGeometry& g) {
    auto fail = [this](std::string why) {
        error_ = std::move(why);
        return false;
    };
    NavPolyMesh& poly = poly_;
    // Detour's default filter walks only polygons with a flag set.
    std::vector<unsigned short> flags(poly.areas.size());
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = poly.areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof params);
    params.verts = poly.verts.data();
    params.vertCount = static_cast<int>(poly.verts.size() / 3);
    params.polys = poly.polys.data();
    params.polyAreas = poly.areas.data();
    params.polyFlags = flags.data();
    params.polyCount = poly.PolygonCount();
    params.nvp = poly.nvp;
    // No height detail: floors are flat, so the polygons' own heights are exact and Detour makes
    // the trivial detail itself. Building one would cost a millisecond for nothing (and Debian's
    // Recast crashes in rcBuildPolyMeshDetail when its sampling is switched off).
    params.walkableHeight = g.agentHeight;
    params.walkableRadius = g.agentRadius;
    params.walkableClimb = g.agentClimb;
    rcVcopy(params.bmin, poly.bmin.data());
    rcVcopy(params.bmax, poly.bmax.data());
    params.cs = poly.cs;
    params.ch = poly.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return fail(fmt::format("Detour could not take the mesh ({} vertices, {} polygons); raise the cell size",
                                params.vertCount, params.polyCount));
    dt_->mesh = dtAllocNavMesh();
    if (!dt_->mesh || dtStatusFailed(dt_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh owns the data only once it has loaded it
        dt_->Reset();
        return fail("Detour could not load the mesh");
    }
    dt_->query = dtAllocNavMeshQuery();
    if (!dt_->query || dtStatusFailed(dt_->query->init(dt_->mesh, dt_->maxNodes))) {
        dt_->Reset();
        return fail("Detour could not make the search's node pool");
    }
    dt_->polygons = poly.PolygonCount();
    // Every polygon fits, so that no box ever leaves out one the tree happens to list last.
    dt_->nearby.assign(static_cast<std::size_t>(std::max(1, dt_->polygons)), 0);
    dt_->nearbyBounds.assign(dt_->nearby.size(), 0);
    dt_->climb = g.agentClimb;
    extent_[0] = extent_[2] = g.searchExtent;
    extent_[1] = std::max(g.agentHeight, g.agentClimb);
    return true;
}

PathAnswer RecastNavMesh::FindPath(Vec3 from, Vec3 to, std::span<Vec3> out) {
    if (!Ready()) return PathAnswer::Fail(error_.empty() ? std::string_view("no navigation mesh was built") : error_);
    Detour& d = *dt_;
    const float start[3] = {from.x, from.y, from.z};
    const float target[3] = {to.x, to.y, to.z};
    float startPt[3], endPt[3];
    const dtPolyRef startRef = FindNearest(*d.query, d.filter, start, extent_, d.climb, d.nearby, d.nearbyBounds, startPt);
    if (!startRef)
        return PathAnswer::Fail("no start polygon: the start is farther off the navigation mesh than the search extent");
    const dtPolyRef endRef = FindNearest(*d.query, d.filter, target, extent_, d.climb, d.nearby, d.nearbyBounds, endPt);
    if (!endRef)
        return PathAnswer::Fail("no end polygon: the target is farther off the navigation mesh than the search extent");

    std::uint8_t detail = 0;
    if (HorizontalGap(from, startPt) > kOnMesh) detail |= kPathStartOffMesh;
    if (HorizontalGap(to, endPt) > kOnMesh) detail |= kPathTargetOffMesh;

    int corridor = 0;
    dtStatus st = d.query->findPath(startRef, endRef, startPt, endPt, &d.filter, d.corridor.data(), &corridor,
                                    static_cast<int>(d.corridor.size()));
    if (dtStatusFailed(st) || corridor <= 0) return PathAnswer::Fail("the path search failed");
    float goal[3] = {endPt[0], endPt[1], endPt[2]};
    if (d.corridor[static_cast<std::size_t>(corridor - 1)] != endRef) {
        // The search stopped at the polygon nearest the target: either the target's ground is
        // cut off, or the search ran out of room before it got there.
        const bool ranOut = dtStatusDetail(st, DT_OUT_OF_NODES) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
        detail |= ranOut ? kPathTooLong : kPathTargetUnreachable;
        d.query->closestPointOnPoly(d.corridor[static_cast<std::size_t>(corridor - 1)], endPt, goal, nullptr);
    }

    const int capacity = static_cast<int>(std::min(out.size(), d.straight.size() / 3));
    int count = 0;
    st = d.query->findStraightPath(startPt, goal, d.corridor.data(), corridor, d.straight.data(), nullptr, nullptr,
                                   &count, capacity);
    if (dtStatusFailed(st) || count <= 0) return PathAnswer::Fail("the way-points could not be laid along the path");
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) detail |= kPathTooLong;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) Store(&d.straight[i * 3], out[i]);

    const bool near = detail & (kPathTargetOffMesh | kPathTargetUnreachable | kPathTooLong);
    return {near ? PathStatus::Partial : PathStatus::Complete, detail, count, {}};
}

}  // namespace orc

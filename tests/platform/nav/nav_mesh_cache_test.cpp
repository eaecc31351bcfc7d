// The navigation mesh's file: a mesh loaded from it equals the one built, and a file that is
// missing, stale or damaged in any way gives the mesh built afresh and is written again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "platform/nav/nav_mesh_cache.hpp"
#include "platform/nav/recast_nav_mesh.hpp"
#include "platform/safe_file.hpp"
#include "support/temp_folder.hpp"

using namespace orc;
using orc::test::TempFolder;

namespace {

// A 20 x 10 m room with two boxes and a raised side floor: several polygons with neighbours.
NavGeometry Room() {
    NavGeometry g;
    g.floors.push_back({{0, 0, 0}, {20, 10}, 0});
    // This floor meets the room's edge near x 10 and lies 0.2 higher. The goal used by Path stands
    // on it, so a path has to cross from one floor to the other.
    g.floors.push_back({{13, 0.2f, 0}, {6, 4}, 15});
    g.obstacles.push_back({{-3, 0.5f, 1}, {2, 1, 1}, 30});
    g.obstacles.push_back({{4, 0.5f, -2}, {1, 1, 3}, 0});
    return g;
}

// Builds without a file path, which gives the reference that meshes built or loaded through a file
// are compared with. It uses EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value.
NavPolyMesh Fresh(const NavGeometry& g) {
    RecastNavMesh mesh;
    EXPECT_TRUE(mesh.Build(g)) << mesh.Error();
    return mesh.PolyMesh();
}

std::vector<Vec3> Path(RecastNavMesh& mesh) {
    // FindPath fills the buffer given to it and returns how many points it used; the rest is cut
    // off so that sizes can be compared.
    std::vector<Vec3> out(64);
    PathAnswer a = mesh.FindPath({-9, 0, -4}, {15, 0.2f, 1}, out);
    out.resize(static_cast<std::size_t>(a.count));
    return out;
}

// ReadNavMeshCache returns an error text, empty on success, and puts the content into its second
// argument.
std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(ReadNavMeshCache(path, bytes), "");
    return bytes;
}

// After a build through `path` the file holds that mesh: the next build loads it.
void ExpectFileLoads(const NavGeometry& g, const std::string& path, const NavPolyMesh& expected) {
    RecastNavMesh again;
    ASSERT_TRUE(again.Build(g, path)) << again.Error();
    // FromCache shows that the file was used, and the comparison after it that the file held the
    // right mesh.
    EXPECT_TRUE(again.FromCache());
    EXPECT_EQ(again.PolyMesh(), expected);
}

}  // namespace

TEST(NavMeshCache, TheFirstBuildWritesTheFileAndTheNextLoadsTheSameMesh) {
    TempFolder folder("navmesh");
    const std::string path = folder.File("navmesh.cache");
    const NavGeometry g = Room();
    RecastNavMesh built, fresh;
    ASSERT_TRUE(fresh.Build(g));
    // The folder is new, so this build finds no file, makes the mesh itself and writes it.
    ASSERT_TRUE(built.Build(g, path)) << built.Error();
    EXPECT_FALSE(built.FromCache());
    EXPECT_EQ(built.PolyMesh(), fresh.PolyMesh());

    RecastNavMesh loaded;
    ASSERT_TRUE(loaded.Build(g, path)) << loaded.Error();
    EXPECT_TRUE(loaded.FromCache());
    EXPECT_EQ(loaded.PolyMesh(), fresh.PolyMesh());
    EXPECT_EQ(loaded.PolygonCount(), fresh.PolygonCount());
    // Finding a path on both meshes shows that a loaded one also answers queries.
    const std::vector<Vec3> want = Path(fresh), got = Path(loaded);
    // More than two points means the path bends on its way, so the comparison covers more than its
    // two ends.
    ASSERT_GT(want.size(), 2u);
    ASSERT_EQ(got.size(), want.size());
    // Equal meshes must give the same path exactly, so no tolerance is allowed.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Vec3::Distance(got[i], want[i]), 0.0f) << i;
}

// Any change to what the build reads gives the mesh of the new shapes, never the file's.
TEST(NavMeshCache, ChangedShapesOrSizesBuildAgain) {
    // Each entry alters one input of the build, either a shape or one of the agent and cell sizes,
    // so an input left out of the key would show up by name.
    const std::vector<std::pair<const char*, std::function<void(NavGeometry&)>>> changes = {
        {"an obstacle moved", [](NavGeometry& g) { g.obstacles[0].center.x += 0.5f; }},
        {"an obstacle turned", [](NavGeometry& g) { g.obstacles[1].yaw = 45; }},
        {"an obstacle added",
         [](NavGeometry& g) {
             g.obstacles.push_back({{0, 0.5f, 3}, {1, 1, 1}, 0});
         }},
        {"an obstacle removed", [](NavGeometry& g) { g.obstacles.pop_back(); }},
        {"a floor resized", [](NavGeometry& g) { g.floors[0].size.x = 18; }},
        {"a floor removed", [](NavGeometry& g) { g.floors.pop_back(); }},
        {"a wider agent", [](NavGeometry& g) { g.agentRadius = 0.6f; }},
        {"a taller agent", [](NavGeometry& g) { g.agentHeight = 2.5f; }},
        {"a higher climb", [](NavGeometry& g) { g.agentClimb = 0.1f; }},
        {"finer cells", [](NavGeometry& g) { g.cellSize = 0.2f; }},
        {"flatter cells", [](NavGeometry& g) { g.cellHeight = 0.1f; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TempFolder folder("navmesh");
        const std::string path = folder.File("navmesh.cache");
        RecastNavMesh first;
        // Leaves an intact file for the unchanged room, so only its key can tell the second build
        // that it does not fit.
        ASSERT_TRUE(first.Build(Room(), path));
        NavGeometry changed = Room();
        change(changed);
        EXPECT_NE(RecastNavMesh::CacheKey(changed), RecastNavMesh::CacheKey(Room()));
        RecastNavMesh second;
        ASSERT_TRUE(second.Build(changed, path)) << second.Error();
        EXPECT_FALSE(second.FromCache());
        // The comparison is with a build that used no file, so nothing of the old room can have
        // slipped in.
        EXPECT_EQ(second.PolyMesh(), Fresh(changed));
        // The outdated file must have been replaced as well, or each later start would build
        // again.
        ExpectFileLoads(changed, path, Fresh(changed));
    }
}

// A file damaged or forged in any way is refused with a log line, the mesh is built afresh and
// the file written again whole.
TEST(NavMeshCache, ADamagedFileIsBuiltAgainAndRewritten) {
    const NavGeometry g = Room();
    const NavPolyMesh good = Fresh(g);
    const std::uint64_t key = RecastNavMesh::CacheKey(g);
    // The whole file serves twice: the damaged versions are cut from it, and the rewritten file
    // must equal it at the end.
    const std::string file = EncodeNavMeshCache(key, good);
    // A forged mesh with a correct checksum: only the checks on its contents can refuse it.
    auto forged = [&](std::function<void(NavPolyMesh&)> f) {
        NavPolyMesh m = good;
        f(m);
        return EncodeNavMeshCache(key, m);
    };
    // A polygon takes up 2 * nvp entries in polys, first its corners and then its neighbours, so
    // polys[nvp] is the first neighbour of the first polygon. The value 0xffff marks an unused
    // corner.
    const std::size_t nvp = static_cast<std::size_t>(good.nvp);
    struct Damage {
        const char* name;
        std::string bytes;
        const char* why;  // in the log line
    };
    // Each entry names a piece of the expected log line, which pins down the check that refuses
    // the file. The order of checks shows too: 4194305 zero bytes are reported for their size, not
    // for lacking the magic.
    const std::vector<Damage> damaged = {
        {"empty", "", "not a navigation mesh file"},
        {"header cut short", file.substr(0, 20), "not a navigation mesh file"},
        {"payload cut short", file.substr(0, file.size() - 3), "where its header says"},
        {"a byte appended", file + "x", "where its header says"},
        {"another magic", "X" + file.substr(1), "not a navigation mesh file"},
        {"a payload byte flipped",
         [&] {
             std::string b = file;
             // Flipping a bit near the end leaves the header and the length as they were, so the
             // checksum has to catch it.
             b[b.size() - 5] ^= 0x10;
             return b;
         }(),
         "checksum"},
        {"the length changed",
         [&] {
             std::string b = file;
             // Byte 20 belongs to the length in the header, which then disagrees with the real
             // size of the file.
             b[20] ^= 1;
             return b;
         }(),
         "where its header says"},
        {"another format",
         [&] {
             std::string b = file;
             // Byte 8 belongs to the format number; flipping its lowest bit turns 1 into the 0
             // that the log line names.
             b[8] ^= 1;
             return b;
         }(),
         "format 0"},
        {"the key of other shapes", EncodeNavMeshCache(key ^ 1, good), "built from other floors"},
        {"text", std::string(4096, 'a'), "not a navigation mesh file"},
        {"larger than any mesh", std::string((std::size_t{4} << 20) + 1, '\0'), "larger than"},
        {"a vertex out of range",
         forged([](NavPolyMesh& m) { m.polys[1] = static_cast<std::uint16_t>(m.verts.size() / 3); }), "names vertex"},
        {"a neighbour out of range",
         forged([&](NavPolyMesh& m) { m.polys[nvp] = static_cast<std::uint16_t>(m.areas.size()); }), "names neighbour"},
        {"an edge of unknown kind", forged([&](NavPolyMesh& m) { m.polys[nvp] = 0x8005; }), "unknown kind"},
        {"a polygon of two corners", forged([&](NavPolyMesh& m) {
             // Only the corners at index 0 and 1 stay in use, one too few for a polygon.
             for (std::size_t j = 2; j < nvp; ++j) m.polys[j] = 0xffff;
         }),
         "fewer than three corners"},
        {"a corner after the last", forged([&](NavPolyMesh& m) {
             // Emptying index 3 ends the polygon after three corners, so the one at index 4
             // follows a gap.
             m.polys[3] = 0xffff;
             m.polys[4] = m.polys[0];
         }),
         "a corner after its last"},
        {"no polygons", forged([](NavPolyMesh& m) {
             // Both arrays are emptied together to keep them in step, so that having no polygons
             // is the reason given.
             m.polys.clear();
             m.areas.clear();
         }),
         "no polygons"},
        {"too many corners a polygon", forged([](NavPolyMesh& m) {
             m.nvp = 7;
             // Seven corners and seven neighbours make 14 entries a polygon. The array is resized
             // to fit, so it is the corner count itself that is refused.
             m.polys.resize(m.areas.size() * 14, 0xffff);
         }),
         "counts are out of range"},
        {"a cell size of another floor", forged([](NavPolyMesh& m) { m.cs *= 2; }), "cell size is not the floor's"},
        {"bounds not finite", forged([](NavPolyMesh& m) { m.bmin[0] = std::numeric_limits<float>::quiet_NaN(); }),
         "bounds are not finite"},
    };
    for (const auto& [name, bytes, why] : damaged) {
        SCOPED_TRACE(name);
        TempFolder folder("navmesh");
        const std::string path = folder.File("navmesh.cache");
        ASSERT_EQ(WriteFileAtomically(path, bytes), "");
        LogCapture log;
        RecastNavMesh mesh;
        // A damaged file is no reason to fail: the build must still succeed and give the good
        // mesh.
        ASSERT_TRUE(mesh.Build(g, path)) << mesh.Error();
        EXPECT_FALSE(mesh.FromCache());
        EXPECT_EQ(mesh.PolyMesh(), good);
        EXPECT_TRUE(log.Contains(std::string("navigation mesh cache ") + path + ": ")) << "no line names the file";
        EXPECT_TRUE(log.Contains(why)) << "no line says why the file was not used";
        // The rewritten file must match byte for byte, which requires that encoding the same key
        // and mesh gives the same bytes each time.
        EXPECT_EQ(Bytes(path), file);
        ExpectFileLoads(g, path, good);
    }
}

// Unusable shapes fail as without a file, and leave no file behind.
TEST(NavMeshCache, AFailedBuildWritesNoFile) {
    TempFolder folder("navmesh");
    const std::string path = folder.File("navmesh.cache");
    NavGeometry g = Room();
    g.agentRadius = 20;  // nothing of the floor is left
    RecastNavMesh mesh;
    // The build is given a path here, so the missing file afterwards shows that a failed build
    // writes nothing.
    EXPECT_FALSE(mesh.Build(g, path));
    EXPECT_NE(mesh.Error(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
}

/*
 * Compares the answer ViewBounds::Decide gives for a sphere with that of Camera::SphereInView,
 * which counts as the truth. A fixture poses one camera per case, and a seeded run throws spheres
 * at it, crowding them at the edges of the view. Decide may answer Unsure close to an edge, but a
 * firm answer has to match, and has to hold while the sphere moves within the clearance reported
 * with it. A last test covers odd cameras and places, where Unsure is mostly the expected answer.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "platform/engine.hpp"

using namespace orc;

namespace {

struct CameraCase {
    const char* name;
    Vec3 position;
    Vec3 euler;  // degrees
    float fieldOfView, nearClip, farClip;
    int width, height;
};

// Tall, wide and square pictures, with far planes from 25 to 1000, so that rounding is met at
// several scales. The names must stay distinct once their punctuation is replaced, as they become
// test names.
const CameraCase kCameras[] = {
    {"at the origin", {0, 0, 0}, {0, 0, 0}, 60, 0.3f, 1000, 1080, 1920},
    {"looking down on the floor", {3.5f, 14, -9}, {52, 0, 0}, 40, 0.3f, 1000, 1080, 1920},
    {"turned and rolled, far out", {-812.25f, 37, 1530.5f}, {17, 233, 11}, 75, 0.5f, 300, 1920, 1080},
    {"narrow, with a close far plane", {1, 2, 3}, {-30, 95, 0}, 10, 0.01f, 25, 800, 800},
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of as raw
// bytes.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

// A world point at viewport (vx, vy) and distance z in front of the camera.
Vec3 AtViewport(const Camera& cam, float vx, float vy, float z) {
    const float hh = cam.HalfHeight(), hw = hh * cam.Aspect();
    // Undoes the projection: 0..1 becomes -1..1, then widens with distance. At vx = 1 and z = 10
    // the local x is 10 * hw, the right edge; at vx = 0.5 it is 0.
    const Vec3 local{(2 * vx - 1) * z * hw, (2 * vy - 1) * z * hh, z};
    return cam.gameObject->Rotation() * local + cam.gameObject->Position();
}

class ViewBoundsTest : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        const CameraCase& c = GetParam();
        GameObject* obj = w.CreateObject("cam");
        obj->SetPosition(c.position);
        obj->SetEulerAngles(c.euler);
        cam = obj->AddComponent<Camera>();
        cam->fieldOfView = c.fieldOfView;
        cam->nearClipPlane = c.nearClip;
        cam->farClipPlane = c.farClip;
        cam->pixelWidth = c.width;
        cam->pixelHeight = c.height;
    }
    World w;
    Camera* cam = nullptr;
};

// Spheres placed all around the view's edges, many of them within rounding of an edge: every
// answer the bounds give is the projection's, and they leave only a thin band near the edges
// to it.
TEST_P(ViewBoundsTest, AgreesWithTheProjectionAndLeavesOnlyTheEdgesUnsure) {
    const float halfH = cam->HalfHeight();
    const ViewBounds bounds(*cam, halfH);
    // The fixed seed makes a failing sphere number reproducible.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    int clearCases = 0, undecidedClear = 0;
    const int kSpheres = 40000;
    for (int i = 0; i < kSpheres; ++i) {
        // About a fifth of the spheres are bare points, which have no slack at the edges.
        const float radius = unit(rng) < 0.2f ? 0 : 3 * unit(rng);
        // Depth runs from -0.1 to 1.1 times the far distance (-100 to 1100 for a far plane of
        // 1000), so some centres lie behind the eye and some past the far plane.
        float z = (cam->farClipPlane * 1.2f) * unit(rng) - 0.1f * cam->farClipPlane;
        // About one in ten goes within 0.00005 of the near plane, and the next line puts as many
        // within 0.0005 of the far one.
        if (unit(rng) < 0.1f) z = cam->nearClipPlane + (unit(rng) - 0.5f) * 1e-4f;
        if (unit(rng) < 0.1f) z = cam->farClipPlane + (unit(rng) - 0.5f) * 1e-3f;
        float vx = 1.6f * unit(rng) - 0.3f, vy = 1.6f * unit(rng) - 0.3f;
        // Push some right onto an edge, the radius's slack included.
        const float slack = z > 0 ? radius / (z * halfH) : 0;
        const float jitter = (unit(rng) - 0.5f) * 1e-5f;
        // Four of every five spheres go to an edge, each to its own; those with i % 5 == 0 keep
        // their random place and are the only ones counted as clear below.
        switch (i % 5) {
            case 1: vx = -slack + jitter; break;
            case 2: vx = 1 + slack + jitter; break;
            case 3: vy = -slack + jitter; break;
            case 4: vy = 1 + slack + jitter; break;
            default: break;
        }
        const Vec3 at = AtViewport(*cam, vx, vy, z);
        const bool exact = cam->SphereInView(at, radius, halfH);
        // Starts at -1, which neither branch below accepts, so Decide has to write it whatever it
        // answers.
        float clearance = -1;
        const ViewBounds::Answer answer = bounds.Decide(at, radius, &clearance);
        if (answer != ViewBounds::Answer::Unsure) {
            ASSERT_EQ(answer == ViewBounds::Answer::Inside, exact)
                << "sphere " << i << " at (" << vx << ", " << vy << ", " << z << ") r " << radius;
            // Moved by nearly its clearance, anywhere, the sphere keeps its answer.
            ASSERT_GE(clearance, 0);
            Vec3 dir{unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f};
            // A vector this short has no dependable direction to normalise.
            if (dir.Magnitude() < 1e-3f) dir = {1, 0, 0};
            // Stops at 98% of the clearance, leaving room for rounding in the move itself.
            const Vec3 moved = at + dir.Normalized() * (clearance * 0.98f);
            ASSERT_EQ(cam->SphereInView(moved, radius, halfH), exact) << "sphere " << i << " moved by " << clearance;
        } else {
            EXPECT_EQ(clearance, 0);
        }
        // Well away from every edge (in viewport units and in depth), the bounds must answer.
        const bool clear = (i % 5 == 0) && std::fabs(z - cam->nearClipPlane) > 0.01f * cam->farClipPlane &&
                           std::fabs(z - cam->farClipPlane) > 0.01f * cam->farClipPlane &&
                           (z < 0 || (std::fabs(vx + slack) > 0.01f && std::fabs(vx - 1 - slack) > 0.01f &&
                                      std::fabs(vy + slack) > 0.01f && std::fabs(vy - 1 - slack) > 0.01f));
        if (clear) {
            ++clearCases;
            if (answer == ViewBounds::Answer::Unsure) ++undecidedClear;
        }
    }
    // Keeps the next check from passing merely because hardly any sphere counted as clear.
    EXPECT_GT(clearCases, 1000);
    EXPECT_EQ(undecidedClear, 0);
}

INSTANTIATE_TEST_SUITE_P(Cameras, ViewBoundsTest, ::testing::ValuesIn(kCameras), [](const auto& info) {
    std::string name = info.param.name;
    // Test names may not hold spaces or commas: "narrow, with a close far plane" becomes
    // "narrow__with_a_close_far_plane".
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(ViewBounds, LeavesOddViewsAndPlacesToTheProjection) {
    World w;
    GameObject* obj = w.CreateObject("cam");
    auto* cam = obj->AddComponent<Camera>();
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3 ahead{0, 0, 10};
    // The plain view is decided both ways first, so that each Unsure further down comes from the
    // one thing changed. The bounds are built anew after every change to the camera.
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide(ahead, 0.5f), ViewBounds::Answer::Inside);
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide({0, 0, -10}, 0.5f), ViewBounds::Answer::Outside);
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide({inf, 0, 10}, 0.5f), ViewBounds::Answer::Unsure);
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide({std::nanf(""), 0, 10}, 0.5f), ViewBounds::Answer::Unsure);
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide({0, 0, 0}, 0.5f), ViewBounds::Answer::Outside);
    cam->nearClipPlane = 0;  // the projection's guard at the eye's plane decides there
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide(ahead, 0.5f), ViewBounds::Answer::Unsure);
    // Put back before the width is spoiled, so that only one oddity is present at a time.
    cam->nearClipPlane = 0.3f;
    cam->pixelWidth = 0;
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide(ahead, 0.5f), ViewBounds::Answer::Unsure);
    cam->pixelWidth = 1080;
    obj->SetLocalRotation({0, 0, 0, 2});  // not a turn: it scales what it turns
    EXPECT_EQ(ViewBounds(*cam, cam->HalfHeight()).Decide(ahead, 0.5f), ViewBounds::Answer::Unsure);
}

}  // namespace

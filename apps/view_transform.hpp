#pragma once
// How the window looks at the map: through the game's own camera, a perspective from above and
// behind along a diagonal, with the camera's pose and lens as they are this frame and the
// window's own width and height. So the window frames exactly what the game's camera frames: a
// point the game counts as on screen (the arrow's test, the visibility probes) is inside the
// window, and the camera's glides, focus moves and zooms are seen as the game makes them.
#include <optional>

#include "platform/math.hpp"

namespace orc {
class Camera;
}  // namespace orc

namespace orc::app {

class ViewTransform {
public:
    Vec3 eye{9, 14, -9};                        // the camera's position
    Quat turn = Quat::Euler(45, -45, 0);        // the camera's rotation
    float fieldOfView = 40;                     // vertical, degrees
    float nearClip = 0.3f;                      // metres in front of the eye that are drawn
    int width = 1280, height = 720;             // pixels

    // The view of `camera` on a window `width` x `height` pixels.
    static ViewTransform Of(const Camera& camera, int width, int height);

    // Pixels, x right and y down, of a world point; the same projection as the camera's viewport
    // point, scaled to the window. Meaningless for a point not InFront.
    Vec2 ToScreen(Vec3 world) const;
    // Metres in front of the eye along the view.
    float Depth(Vec3 world) const;
    bool InFront(Vec3 world) const { return Depth(world) >= nearClip; }
    // Inside the window and in front of the camera: what the game counts as on screen.
    bool OnScreen(Vec3 world) const;
    // The ground point (height 0) seen at a pixel; none where the pixel shows the sky.
    std::optional<Vec3> ToGround(Vec2 screen) const;
    // Pixels that `metres` across, at the depth of `at`, take on the screen (0 behind the eye).
    float PixelsAt(Vec3 at, float metres) const;

private:
    float HalfHeight() const;  // of the view at one metre's depth
    Vec3 Local(Vec3 world) const;
};

}  // namespace orc::app

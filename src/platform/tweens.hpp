#pragma once
// Running tweens: timed moves, local moves, jumps, scales, shortest-way rotations, image fills and
// camera fields of view, with eases (default out-quad), completion callbacks, kill with or
// without completing, complete-now and chains. Tweens advance on game time after the timed calls
// of a frame; slots are reused, so a steady frame allocates nothing.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/math.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class GameObject;
class Image;
class Camera;
class Tweens;

enum class Ease {
    Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack, OutBounce, OutElastic
};
float Evaluate(Ease ease, float t);  // t in [0, 1]

// A reference to one tween; stays safe to use after the tween ended (it then does nothing).
class TweenHandle {
public:
    TweenHandle() = default;
    bool IsActive() const;  // running or waiting for its turn in a chain
    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetUnscaled();  // advances on real time (menus while the game is paused)
    TweenHandle& OnComplete(Action fn);
    // Starts only when `previous` completes; killed with it if it is killed without completing.
    TweenHandle& After(TweenHandle previous);
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

private:
    friend class Tweens;
    TweenHandle(Tweens* t, std::uint32_t slot, std::uint32_t gen) : tweens_(t), slot_(slot), gen_(gen) {}
    Tweens* tweens_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;
};

class Tweens {
public:
    // Room for this many tweens at once is made up front, so a game's usual load never grows
    // the storage while it plays.
    static constexpr std::uint32_t kPreparedSlots = 256;
    Tweens();
    TweenHandle Move(GameObject* obj, Vec3 to, float duration);
    TweenHandle LocalMove(GameObject* obj, Vec3 to, float duration);
    // Moves to `to` while hopping `jumps` times up to `power` above the straight line.
    TweenHandle Jump(GameObject* obj, Vec3 to, float power, int jumps, float duration);
    TweenHandle LocalJump(GameObject* obj, Vec3 to, float power, int jumps, float duration);
    TweenHandle Scale(GameObject* obj, Vec3 to, float duration);
    TweenHandle Rotate(GameObject* obj, Quat to, float duration);  // the shortest way
    TweenHandle LocalRotate(GameObject* obj, Quat to, float duration);
    TweenHandle Fill(Image* image, float to, float duration);
    TweenHandle FieldOfView(Camera* camera, float to, float duration);
    // A plain value from `from` to `to`, handed to `apply` every frame.
    TweenHandle Value(GameObject* owner, float from, float to, float duration, SmallFn<void(float)> apply);
    // A pause, for chains.
    TweenHandle Wait(GameObject* owner, float duration);

    // Every tween on an object (as target or owner).
    void KillAll(GameObject* obj, bool complete = false);
    void CompleteAll(GameObject* obj) { KillAll(obj, true); }
    bool IsTweening(const GameObject* obj) const;
    int ActiveCount() const { return active_; }

    void Update(float dt, float unscaledDt);

private:
    friend class TweenHandle;
    enum class Kind : std::uint8_t { Move, LocalMove, Jump, LocalJump, Scale, Rotate, LocalRotate, Fill, Fov, Value, Wait };
    enum class State : std::uint8_t { Free, Waiting, Running };
    struct Tween {
        Kind kind = Kind::Wait;
        State state = State::Free;
        Ease ease = Ease::OutQuad;
        bool started = false;  // start value captured
        bool unscaled = false;
        std::uint32_t gen = 0;
        std::uint32_t prevSlot = 0, prevGen = 0;  // chain predecessor while Waiting
        GameObject* obj = nullptr;
        Image* image = nullptr;
        Camera* camera = nullptr;
        float duration = 0, elapsed = 0, delay = 0;
        float jumpPower = 0;
        int jumps = 1;
        Vec3 fromV, toV;
        Quat fromQ, toQ;
        float fromF = 0, toF = 0;
        Action onComplete;
        SmallFn<void(float)> apply;
    };
    TweenHandle Add(Kind kind, GameObject* obj, float duration);
    Tween* Get(std::uint32_t slot, std::uint32_t gen);
    void Begin(Tween& t);
    void Apply(Tween& t, float progress);
    void Finish(std::uint32_t slot, bool complete);
    void Release(Tween& t, std::uint32_t slot);
    void SetState(Tween& t, std::uint32_t slot, State state);

    std::deque<Tween> slots_;  // stable addresses while a callback adds tweens
    // One bit per slot, set while its tween runs: a frame looks only at those, in slot order.
    std::vector<std::uint64_t> running_;
    // Slots ever handed out: the ones from used_ on are prepared storage, never used yet, and
    // are taken in order once the free ones run out.
    std::uint32_t used_ = 0;
    std::vector<std::uint32_t> free_;
    int active_ = 0;
};

}  // namespace orc

#pragma once
// The World owns every object and runs the frame. The order of one frame is fixed here and only
// here (see Step):
//   work posted from other threads -> path answers
//   -> pending creation and first-frame steps
//   -> fixed steps, 50 per simulated second (FixedUpdate, then fixed-step systems: physics)
//   -> Update -> due timed calls -> tweens -> animators -> LateUpdate
//   -> visibility notices -> pool returns -> deferred destroys -> save (files, then settings).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/object_pool.hpp"
#include "platform/random.hpp"
#include "platform/save_set.hpp"
#include "platform/settings.hpp"
#include "platform/small_fn.hpp"
#include "platform/timers.hpp"

namespace orc {

class Tweens;
class Physics;
class Animator;
class Camera;
class VisibilityProbe;
class PathFinder;
class Device;
class Button;
class WebRequests;

struct WorldOptions {
    std::uint64_t seed = 1;
    std::string dataFolder;  // empty: nothing is persisted
    int framesPerSecond = 60;
    int screenWidth = 1080;  // pixels, portrait phone
    int screenHeight = 1920;
};

// Game time (scaled by timeScale) and real time. Inside a fixed step deltaTime is the fixed step.
struct Time {
    double time = 0;          // game seconds since start
    double unscaledTime = 0;  // real seconds since start
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;      // 0 pauses timed calls, tweens, animators and movement
    float fixedDeltaTime = 0.02f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Something run once per fixed step after the behaviours' FixedUpdate (the physics layer).
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    virtual void FixedStep(float dt) = 0;
    virtual void OnObjectDeactivated(GameObject& /*obj*/) {}
    virtual void OnObjectDestroyed(GameObject& /*obj*/) {}
};

// Input a person gives besides the joystick (tests and the bot press it too).
struct PointerInput {
    bool held = false;  // primary finger or mouse button
};

class World {
public:
    explicit World(WorldOptions options = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Deferred: the object and its children go at the end of the frame.
    void Destroy(GameObject* obj);
    // Templates (prefabs) are factories that build a fresh object tree (kept by the ObjectPool).
    using TemplateFn = ObjectPool::TemplateFn;
    void RegisterTemplate(std::string name, TemplateFn fn);
    bool HasTemplate(std::string_view name) const;
    // Builds a copy of a template and runs its creation steps at once.
    GameObject* Instantiate(std::string_view templateName, GameObject* parent = nullptr);
    // Pooled copies, for objects the game makes and throws away all the time (items): so that
    // steady play creates and destroys nothing. TakeFromPool hands out an idle copy of the
    // template, or builds a new one as Instantiate does, placed under `parent` with the template's
    // local transform, tag, name and active flag. ReturnToPool takes it back at the end of the
    // frame, the point where Destroy would remove it, and until then leaves it where it is; it
    // then loses its tweens and timed calls, is deactivated (OnDisable) and waits under an
    // inactive root object until a take activates it again (OnEnable). A copy's components are
    // made once, so Awake and Start run only at its first take. Only the copy's own object is
    // restored by a take: objects below it stay as the last user left them. Destroying a pooled
    // copy takes it out of the pool; returning an object that is not a pooled copy destroys it.
    GameObject* TakeFromPool(std::string_view templateName, GameObject* parent = nullptr);
    void ReturnToPool(GameObject* obj);
    // Copies of the template waiting in its pool to be taken.
    int IdleInPool(std::string_view templateName) const;
    // Builds idle copies of the template until `copies` have been made in all, for start-up: play
    // then takes up to that many at once without building one. The copies wait as returned ones
    // do; their creation steps run at their first take.
    void PreparePool(std::string_view templateName, int copies);
    // By path from a root object, e.g. "Kitchen/Maker1/Zone" (inactive objects included).
    GameObject* Find(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // The first component of type T on any object, inactive ones included, in creation order of
    // the roots: a scan, for start-up and tools rather than every frame.
    template <class T>
    T* FindComponent() const {
        for (GameObject* r : roots_) {
            if (T* t = r->GetComponentInChildren<T>(true)) return t;
        }
        return nullptr;
    }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    // Runs the creation step of every component added since the last call, in the order they
    // were added (objects inactive in the hierarchy wait until they are activated).
    void AwakePending();

    // Frames.
    void Step();                  // one frame of 1 / framesPerSecond real seconds
    void RunFor(double seconds);  // frames until this much real time has passed
    void RunFrames(int frames);

    Time time;
    PointerInput pointer;
    Timers& GetTimers() { return timers_; }
    Tweens& GetTweens() { return *tweens_; }
    Physics& GetPhysics() { return *physics_; }
    Settings& GetSettings() { return *settings_; }
    // The game's save: the files registered with it and the settings, written together at the
    // end of a frame, on a pause and when the world ends.
    SaveSet& GetSaves() { return *saves_; }
    Random& GetRandom() { return random_; }
    const WorldOptions& Options() const { return options_; }
    void SetApplicationPause(bool paused);
    bool ApplicationPaused() const { return paused_; }
    // Ends the application: saves now (GetSaves().SaveNow()) and raises QuitRequested, which the
    // program's frame loop reads to stop. While the world itself ends, the save already happened.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    Camera* mainCamera = nullptr;
    void AddFixedStepSystem(FixedStepSystem* s) { fixedSystems_.push_back(s); }
    void RemoveFixedStepSystem(FixedStepSystem* s);

    // The path-finding service, owned by the world; null until a scene installs one. Its answers
    // are delivered at the start of each frame. Install it once, at world start: replacing it
    // drops the requests the old one still held.
    void SetPathFinder(std::unique_ptr<PathFinder> finder);
    PathFinder* GetPathFinder() const { return pathFinder_.get(); }

    // The device the game runs on (links, short notices). A world starts with one that logs
    // what it is asked; a front end may install its own at start.
    void SetDevice(std::unique_ptr<Device> device);
    Device& GetDevice() { return *device_; }

    // Sees each button press given from outside the frame (a person's, the bot's, a replay's) as it
    // is accepted, before its handlers run. Presses the game makes itself, inside a frame step or a
    // press handler, follow from those and are not shown. One observer at a time; empty stops it.
    void SetPressObserver(std::function<void(Button&)> observer) { pressObserver_ = std::move(observer); }
    // The network: hands out web request objects; null (no network) until a front end installs
    // one, before the first frame.
    void SetWebRequests(std::unique_ptr<WebRequests> requests);
    WebRequests* GetWebRequests() const { return webRequests_.get(); }

    // Work handed over from another thread; run on the world's thread at the start of a frame.
    void PostToMainThread(std::function<void()> fn);

    // Registration hooks used by engine components.
    void RegisterAnimator(Animator* a);
    void UnregisterAnimator(Animator* a);
    void RegisterVisibilityProbe(VisibilityProbe* p);
    void UnregisterVisibilityProbe(VisibilityProbe* p);
    // Called on the world's thread when it is destroyed (class-wide registrations clear here).
    void OnWorldDestroyed(std::function<void()> fn) { onDestroyed_.push_back(std::move(fn)); }

private:
    friend class GameObject;
    friend class Behaviour;
    friend class ObjectPool;
    friend class Button;
    void RegisterComponent(Behaviour* b);
    void Activate(GameObject& obj);  // object became active in the hierarchy
    void Deactivate(GameObject& obj);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    // Wakes the queued components `pick` accepts, in queue order (AwakePending takes them all).
    template <class Pred>
    void AwakeWhere(Pred&& pick, std::size_t from = 0);
    // Wakes the components of a tree just built from a template (for the ObjectPool), which
    // joined the queue at `mark` (AwakeMark before the build) or later.
    struct AwakeMark {
        std::size_t at = 0;
        std::uint64_t compactions = 0;
    };
    AwakeMark MarkAwakeQueue() const { return {awakeQueue_.size(), awakeCompactions_}; }
    void AwakeTree(GameObject& root, AwakeMark mark);
    void RunStarts();
    void RunFixedSteps();
    // The behaviours of one per-frame step (Update, LateUpdate or FixedUpdate), in the order they
    // woke, with a bit per entry telling whether it runs now (started and enabled): the walk reads
    // the bits and calls only those, and the few changes of state set them.
    struct StepList {
        std::vector<Behaviour*> entries;
        std::vector<std::uint64_t> runs;
        void Add(Behaviour* b, std::uint32_t& slot);
        void Reserve(std::size_t n) {
            entries.reserve(n);
            runs.reserve((n + 63) / 64);
        }
        void Set(std::uint32_t slot, bool on) {
            const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
            if (on) runs[slot >> 6] |= bit;
            else runs[slot >> 6] &= ~bit;
        }
        void Remove(std::uint32_t slot) {
            entries[slot] = nullptr;
            Set(slot, false);
        }
        // Drops the removed entries; `slotOf` gives each kept behaviour's slot to renumber.
        template <class SlotOf>
        void Compact(SlotOf&& slotOf);
    };
    // Makes room in the step lists for every component still waiting to wake (pooled copies wake
    // at their first take, in play), so that waking them allocates nothing.
    void ReserveStepRoom();
    // Sets the behaviour's bits after a change of its started or enabled state.
    void RefreshRuns(Behaviour& b);
    template <class F>
    void ForEachStep(StepList& list, F&& f);
    void RunVisibility();
    void RunReturns();
    void RunDestroys();
    void DestroyNow(GameObject* obj);

    WorldOptions options_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> awakeQueue_;
    std::vector<Behaviour*> startQueue_;
    StepList updateList_, lateList_, fixedList_;
    std::vector<GameObject*> destroyQueue_;
    StepList animators_;  // registered animators, in registration order; those enabled tick
    std::vector<VisibilityProbe*> probes_;
    std::vector<FixedStepSystem*> fixedSystems_;
    ObjectPool objectPool_{*this};  // templates and the idle copies of each
    std::vector<std::function<void()>> onDestroyed_;
    std::function<void(Button&)> pressObserver_;
    int pressDepth_ = 0;     // press handlers running
    bool stepping_ = false;  // inside Step
    std::mutex postedMutex_;
    std::atomic<bool> hasPosted_{false};
    std::vector<std::function<void()>> posted_, postedRunning_;
    Timers timers_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<SaveSet> saves_;
    std::unique_ptr<PathFinder> pathFinder_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<WebRequests> webRequests_;
    Random random_;
    // The main camera's turn and lens as visibility last saw them, and their number (see
    // RunVisibility).
    struct ViewKey {
        const Camera* camera = nullptr;
        Quat rotation;
        float halfHeight = 0, nearClip = 0, farClip = 0;  // the half height the frame works with
        int width = 0, height = 0;
        bool operator==(const ViewKey&) const = default;
    } viewKey_;
    std::uint64_t turnNumber_ = 1;
    double fixedAccumulator_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool destroying_ = false;
    int awakeDepth_ = 0;  // nested AwakeWhere walks; the outermost compacts the queue
    std::size_t awakeWaiting_ = 0;  // leading queue entries whose objects are inactive
    std::size_t awakeHoles_ = 0;    // queue entries emptied since the last compaction
    std::uint64_t awakeCompactions_ = 0;  // each one moves the entries: marks taken before it are void
};

}  // namespace orc

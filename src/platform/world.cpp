#include "platform/world.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/path_finder.hpp"
#include "platform/device.hpp"
#include "platform/web_request.hpp"
#include "platform/paths.hpp"
#include "platform/physics.hpp"
#include "platform/tweens.hpp"

// A tool loaded ahead of the game (the allocation counter in bench/preload) may define this to
// hear where each frame ends; without one the call is skipped.
extern "C" void orchardine_frame_end(std::int64_t frame) __attribute__((weak));

namespace orc {

World::World(WorldOptions options)
    : options_(std::move(options)), tweens_(std::make_unique<Tweens>()), device_(std::make_unique<Device>()),
      random_(options_.seed) {
    destroyQueue_.reserve(64);  // a frame destroys a few objects at most: the queue never grows in play
    SetPersistentDataPath(options_.dataFolder);
    // A round a kill kept in the save journal only is put in place before anything reads the folder.
    if (!options_.dataFolder.empty()) SaveSet::PlaceJournal(options_.dataFolder, "settings.json");
    settings_ = std::make_unique<Settings>(options_.dataFolder.empty() ? std::string{}
                                                                        : options_.dataFolder + "/settings.json");
    saves_ = std::make_unique<SaveSet>(*settings_);
    physics_ = std::make_unique<Physics>();
    AddFixedStepSystem(physics_.get());
}

World::~World() {
    destroying_ = true;
    // Ending the world is leaving the game: everything is saved while the objects that own the
    // files still exist. What their OnDestroy changes afterwards is not kept.
    saves_->SaveNow();
    // A scene unload ends zones and contacts without notices.
    physics_->Shutdown();
    // Components see OnDisable and OnDestroy as in a scene unload, roots in creation order.
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) DestroyNow(r);
    // Freed here, while every part of the world they may still reach exists.
    objects_.clear();
    for (auto& fn : onDestroyed_) fn();
    if (PersistentDataPath() == options_.dataFolder) SetPersistentDataPath({});
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* obj = objects_.back().get();
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
        obj->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(obj);
    }
    return obj;
}

void World::RegisterComponent(Behaviour* b) { awakeQueue_.push_back(b); }

void World::AwakePending() {
    // What an outermost walk leaves in the queue waits for its object's activation, which wakes
    // it then: the next walk starts after those.
    const bool outermost = awakeDepth_ == 0;
    AwakeWhere([](const Behaviour&) { return true; }, outermost ? awakeWaiting_ : 0);
    if (outermost) awakeWaiting_ = awakeQueue_.size();
}

template <class Pred>
void World::AwakeWhere(Pred&& pick, std::size_t from) {
    // Awake may add components (and objects); those join the queue and run in turn. It may also
    // activate or instantiate objects, which wakes only those objects (a nested walk): the rest of
    // the queue keeps its turn, so the creation order holds. Entries are dropped by the outer walk.
    ++awakeDepth_;
    for (std::size_t i = from; i < awakeQueue_.size(); ++i) {
        Behaviour* b = awakeQueue_[i];
        if (!b || b->destroyed_) continue;
        if (!b->gameObject->ActiveInHierarchy()) continue;  // waits for Activate
        if (!pick(*b)) continue;
        awakeQueue_[i] = nullptr;
        ++awakeHoles_;
        b->awoken_ = true;
        if (b->steps_ & kStepUpdate) updateList_.Add(b, b->stepSlots_[0]);
        if (b->steps_ & kStepLateUpdate) lateList_.Add(b, b->stepSlots_[1]);
        if (b->steps_ & kStepFixedUpdate) fixedList_.Add(b, b->stepSlots_[2]);
        b->Awake();
        if (b->enabled_ && b->gameObject->ActiveInHierarchy() && !b->destroyed_) EnableBehaviour(*b);
    }
    if (--awakeDepth_ == 0 && awakeHoles_ > 0) {
        // Drops the entries taken, keeping the count of waiting ones at the front right.
        std::size_t kept = 0, waiting = 0;
        for (std::size_t i = 0; i < awakeQueue_.size(); ++i) {
            if (!awakeQueue_[i]) continue;
            if (i < awakeWaiting_) ++waiting;
            awakeQueue_[kept++] = awakeQueue_[i];
        }
        awakeQueue_.resize(kept);
        awakeWaiting_ = waiting;
        awakeHoles_ = 0;
        ++awakeCompactions_;
    }
}

void World::StepList::Add(Behaviour* b, std::uint32_t& slot) {
    slot = static_cast<std::uint32_t>(entries.size());
    entries.push_back(b);
    if ((slot & 63) == 0) runs.push_back(0);
}

template <class SlotOf>
void World::StepList::Compact(SlotOf&& slotOf) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Behaviour* b = entries[i];
        if (!b) continue;
        const bool on = (runs[i >> 6] >> (i & 63)) & 1;
        entries[kept] = b;
        slotOf(*b) = static_cast<std::uint32_t>(kept);
        const std::uint64_t bit = std::uint64_t{1} << (kept & 63);
        runs[kept >> 6] = on ? runs[kept >> 6] | bit : runs[kept >> 6] & ~bit;
        ++kept;
    }
    entries.resize(kept);
    runs.resize((kept + 63) / 64);
    if (kept & 63) runs.back() &= (std::uint64_t{1} << (kept & 63)) - 1;
}

void World::RefreshRuns(Behaviour& b) {
    if (!b.awoken_ || destroying_) return;
    const bool on = b.started_ && b.enabledCalled_ && !b.destroyed_;
    const auto runs = [&b, on](unsigned char step) { return on && !(b.idleSteps_ & step); };
    if (b.steps_ & kStepUpdate) updateList_.Set(b.stepSlots_[0], runs(kStepUpdate));
    if (b.steps_ & kStepLateUpdate) lateList_.Set(b.stepSlots_[1], runs(kStepLateUpdate));
    if (b.steps_ & kStepFixedUpdate) fixedList_.Set(b.stepSlots_[2], runs(kStepFixedUpdate));
    // An animator ticks whenever it is active and enabled, from the frame it wakes in.
    if (b.ticked_) animators_.Set(b.stepSlots_[3], b.enabledCalled_ && !b.destroyed_);
}

void World::EnableBehaviour(Behaviour& b) {
    if (b.enabledCalled_) return;
    b.enabledCalled_ = true;
    RefreshRuns(b);
    b.OnEnable();
    if (!b.started_) startQueue_.push_back(&b);
}

void World::DisableBehaviour(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    RefreshRuns(b);
    b.OnDisable();
}

void World::Activate(GameObject& obj) {
    bool pendingAwake = false;
    for (auto& c : obj.components_) {
        if (!c->awoken_) pendingAwake = true;
        else if (c->enabled_) EnableBehaviour(*c);
    }
    if (pendingAwake) AwakeWhere([&obj](const Behaviour& b) { return b.gameObject == &obj; });
}

void World::Deactivate(GameObject& obj) {
    for (auto& c : obj.components_) {
        if (c->awoken_) DisableBehaviour(*c);
    }
    for (FixedStepSystem* s : fixedSystems_) s->OnObjectDeactivated(obj);
}

void World::RunStarts() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b || b->destroyed_ || b->started_) continue;
        if (!b->IsActiveAndEnabled()) continue;  // starts when next enabled
        b->started_ = true;
        RefreshRuns(*b);
        b->Start();
    }
    startQueue_.clear();
}

template <class F>
void World::ForEachStep(StepList& list, F&& f) {
    // Behaviours added during the walk start with the next frame. The bits are read as the walk
    // reaches them: a behaviour another one's step enables or disables runs or not as it would
    // at a check of its state at that point.
    const std::size_t n = list.entries.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint64_t bits = list.runs[i >> 6] >> (i & 63);
        if (bits == 0) {
            i = ((i >> 6) + 1) << 6;
            continue;
        }
        i += static_cast<std::size_t>(std::countr_zero(bits));
        if (i >= n) break;
        f(*list.entries[i]);
        ++i;
    }
}

void World::RunFixedSteps() {
    fixedAccumulator_ += time.deltaTime;
    const double fixed = time.fixedDeltaTime;
    float frameDelta = time.deltaTime;
    time.inFixedStep = true;
    time.deltaTime = time.fixedDeltaTime;
    while (fixedAccumulator_ >= fixed - 1e-9) {
        fixedAccumulator_ -= fixed;
        ForEachStep(fixedList_, [](Behaviour& b) { b.FixedUpdate(); });
        for (FixedStepSystem* s : fixedSystems_) s->FixedStep(time.fixedDeltaTime);
    }
    time.inFixedStep = false;
    time.deltaTime = frameDelta;
}

void World::Step() {
    stepping_ = true;
    if (hasPosted_.load(std::memory_order_acquire)) {
        {
            std::lock_guard<std::mutex> lock(postedMutex_);
            postedRunning_.swap(posted_);
            hasPosted_.store(false, std::memory_order_release);
        }
        for (auto& fn : postedRunning_) fn();
        postedRunning_.clear();
    }
    if (pathFinder_) pathFinder_->DeliverAnswers();
    AwakePending();
    RunStarts();
    // What the scene built and left waiting (inactive objects, pooled copies) is all known by
    // the first frame: its room in the step lists is made before play.
    if (time.frameCount == 0) ReserveStepRoom();

    // Real time counts whole frames, so it never drifts; game time adds each scaled frame.
    const double realDt = 1.0 / options_.framesPerSecond;
    ++time.frameCount;
    time.unscaledDeltaTime = static_cast<float>(realDt);
    time.deltaTime = static_cast<float>(realDt * time.timeScale);
    time.unscaledTime = static_cast<double>(time.frameCount) * realDt;
    time.time += realDt * time.timeScale;

    RunFixedSteps();
    ForEachStep(updateList_, [](Behaviour& b) { b.Update(); });
    timers_.RunDue(time.time, time.unscaledTime);
    tweens_->Update(time.deltaTime, time.unscaledDeltaTime);
    // Animators registered during the walk tick from the next frame.
    ForEachStep(animators_, [this](Behaviour& a) { static_cast<Animator&>(a).Tick(time.deltaTime); });
    ForEachStep(lateList_, [](Behaviour& b) { b.LateUpdate(); });
    RunVisibility();
    RunReturns();
    RunDestroys();
    saves_->EndOfFrame(time.unscaledTime);
    stepping_ = false;
    if (orchardine_frame_end) orchardine_frame_end(time.frameCount);
}

void World::RunFor(double seconds) {
    auto frames = static_cast<long long>(std::llround(seconds * options_.framesPerSecond));
    for (long long i = 0; i < frames; ++i) Step();
}

void World::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void World::RunVisibility() {
    if (!mainCamera || !mainCamera->IsActiveAndEnabled()) return;
    const Camera& cam = *mainCamera;
    // The view's turn and lens get a new number when they change. A probe's answer depends on them,
    // its radius and its offset from the camera only: while those hold, it holds, and while the
    // offset stays within the clearance its bounds gave, it holds too.
    const float halfH = cam.HalfHeight();
    const auto takeTurn = [this, halfH](const Camera& c) {
        const ViewKey key{&c, c.gameObject->Rotation(), halfH, c.nearClipPlane, c.farClipPlane, c.pixelWidth,
                          c.pixelHeight};
        if (key == viewKey_) return;
        viewKey_ = key;
        ++turnNumber_;
    };
    takeTurn(cam);
    // Most probes are clearly inside or outside the view and are sorted by its bounds (taken when
    // a probe first needs them); only those near an edge are projected.
    Vec3 eye = cam.gameObject->Position();
    std::optional<ViewBounds> bounds;
    for (std::size_t i = 0, n = probes_.size(); i < n; ++i) {
        VisibilityProbe* p = probes_[i];
        if (!p || !p->IsActiveAndEnabled()) continue;
        const Vec3 at = p->gameObject->Position();
        // The same offset, bit for bit, as the projection works from.
        const Vec3 offset = at - eye;
        if (p->seenTurn_ == turnNumber_ && p->seenRadius_ == p->radius) {
            const Vec3 moved = offset - p->seenOffset_;
            if (Vec3::Dot(moved, moved) <= p->clearance2_) continue;
        }
        // A probe counts as seen when any part of its sphere could be in view.
        float clearance = 0;
        if (!bounds) bounds.emplace(cam, halfH);
        const ViewBounds::Answer answer = bounds->Decide(at, p->radius, &clearance);
        const bool visible = answer == ViewBounds::Answer::Unsure ? cam.SphereInView(at, p->radius, halfH)
                                                                  : answer == ViewBounds::Answer::Inside;
        p->seenTurn_ = turnNumber_;
        p->seenRadius_ = p->radius;
        p->seenOffset_ = offset;
        // A little short of the clearance, for the rounding of the test above.
        p->clearance2_ = clearance * clearance * 0.99f;
        if (visible == p->visible_) continue;
        p->visible_ = visible;
        for (auto& c : p->gameObject->components_) {
            if (!c->IsActiveAndEnabled()) continue;
            if (visible) c->OnBecameVisible();
            else c->OnBecameInvisible();
        }
        // A notice may have moved or changed the camera: the probes after this one see it as it
        // is now (with the same half height, taken once per frame).
        takeTurn(cam);
        eye = cam.gameObject->Position();
        bounds.reset();
    }
}

void World::SetApplicationPause(bool paused) {
    paused_ = paused;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        for (std::size_t k = 0; k < o->components_.size(); ++k) {
            Behaviour* b = o->components_[k].get();
            if (b->awoken_ && !b->destroyed_) b->OnApplicationPause(paused);
        }
    }
    // A paused app may be killed without another word: save now.
    if (paused) saves_->SaveNow();
}

void World::Quit() {
    if (destroying_ || quitRequested_) return;
    saves_->SaveNow();
    quitRequested_ = true;
}

void World::Destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    destroyQueue_.push_back(obj);
}

void World::RunDestroys() {
    if (destroyQueue_.empty()) return;
    // OnDestroy may destroy more objects; they go in the same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* obj = destroyQueue_[i];
        bool ancestorQueued = false;
        for (GameObject* p = obj->parent_; p; p = p->parent_) {
            if (p->destroyRequested_) ancestorQueued = true;
        }
        if (!ancestorQueued) DestroyNow(obj);  // a queued ancestor takes its children with it
    }
    destroyQueue_.clear();
    updateList_.Compact([](Behaviour& b) -> std::uint32_t& { return b.stepSlots_[0]; });
    lateList_.Compact([](Behaviour& b) -> std::uint32_t& { return b.stepSlots_[1]; });
    fixedList_.Compact([](Behaviour& b) -> std::uint32_t& { return b.stepSlots_[2]; });
    animators_.Compact([](Behaviour& b) -> std::uint32_t& { return b.stepSlots_[3]; });
}

void World::DestroyNow(GameObject* obj) {
    // Children first, so a parent's OnDestroy still finds a whole object above them.
    while (!obj->children_.empty()) DestroyNow(obj->children_.back());
    if (obj->activeInHierarchy_) {
        for (auto& c : obj->components_) {
            if (c->awoken_) DisableBehaviour(*c);
        }
    }
    for (FixedStepSystem* s : fixedSystems_) s->OnObjectDestroyed(*obj);
    objectPool_.Forget(*obj);
    tweens_->KillAll(obj, false);
    for (auto& c : obj->components_) {
        Behaviour* b = c.get();
        if (b->awoken_) b->OnDestroy();
        b->destroyed_ = true;
        timers_.CancelAll(b);
        // The world's end takes every object: the step lists and the queues go with it, unread.
        if (destroying_) continue;
        if (b->awoken_) {
            if (b->steps_ & kStepUpdate) updateList_.Remove(b->stepSlots_[0]);
            if (b->steps_ & kStepLateUpdate) lateList_.Remove(b->stepSlots_[1]);
            if (b->steps_ & kStepFixedUpdate) fixedList_.Remove(b->stepSlots_[2]);
        }
        for (auto& e : awakeQueue_) {
            if (e != b) continue;
            e = nullptr;
            ++awakeHoles_;
        }
        for (auto& e : startQueue_) {
            if (e == b) e = nullptr;
        }
    }
    auto& siblings = obj->parent_ ? obj->parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), obj), siblings.end());
    // At the world's end the objects are freed together afterwards, not searched for one by one.
    if (destroying_) return;
    auto it = std::find_if(objects_.begin(), objects_.end(), [obj](const auto& p) { return p.get() == obj; });
    if (it != objects_.end()) objects_.erase(it);
}

void World::RegisterTemplate(std::string name, TemplateFn fn) { objectPool_.RegisterTemplate(std::move(name), std::move(fn)); }

bool World::HasTemplate(std::string_view name) const { return objectPool_.HasTemplate(name); }

void World::AwakeTree(GameObject& root, AwakeMark mark) {
    // Only what joined since the mark can belong to the new tree, unless the queue moved meanwhile.
    const std::size_t from = mark.compactions == awakeCompactions_ ? std::min(mark.at, awakeQueue_.size()) : 0;
    AwakeWhere([&root](const Behaviour& b) { return b.gameObject->IsChildOf(&root); }, from);
}

GameObject* World::Instantiate(std::string_view templateName, GameObject* parent) {
    return objectPool_.Instantiate(templateName, parent);
}

GameObject* World::TakeFromPool(std::string_view templateName, GameObject* parent) {
    return objectPool_.TakeFromPool(templateName, parent);
}

void World::ReturnToPool(GameObject* obj) { objectPool_.ReturnToPool(obj); }

int World::IdleInPool(std::string_view templateName) const { return objectPool_.IdleInPool(templateName); }

void World::PreparePool(std::string_view templateName, int copies) {
    objectPool_.Prepare(templateName, copies);
    ReserveStepRoom();
}

void World::ReserveStepRoom() {
    std::size_t update = 0, late = 0, fixed = 0, animators = 0;
    for (const Behaviour* b : awakeQueue_) {
        if (!b || b->destroyed_) continue;
        update += (b->steps_ & kStepUpdate) != 0;
        late += (b->steps_ & kStepLateUpdate) != 0;
        fixed += (b->steps_ & kStepFixedUpdate) != 0;
        animators += dynamic_cast<const Animator*>(b) != nullptr;
    }
    updateList_.Reserve(updateList_.entries.size() + update);
    lateList_.Reserve(lateList_.entries.size() + late);
    fixedList_.Reserve(fixedList_.entries.size() + fixed);
    animators_.Reserve(animators_.entries.size() + animators);
}

void World::RunReturns() { objectPool_.RunReturns(); }

GameObject* World::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->tag == tag && o->ActiveInHierarchy() && !o->destroyRequested_) return o.get();
    }
    return nullptr;
}

void World::RemoveFixedStepSystem(FixedStepSystem* s) {
    fixedSystems_.erase(std::remove(fixedSystems_.begin(), fixedSystems_.end(), s), fixedSystems_.end());
}

void World::SetPathFinder(std::unique_ptr<PathFinder> finder) { pathFinder_ = std::move(finder); }

void World::SetDevice(std::unique_ptr<Device> device) {
    if (device) device_ = std::move(device);
}

void World::SetWebRequests(std::unique_ptr<WebRequests> requests) { webRequests_ = std::move(requests); }

void World::PostToMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
    hasPosted_.store(true, std::memory_order_release);
}

// Registering one in play allocates nothing while the list has room; a destroyed one leaves its
// place empty until the end of the frame closes the list up.
void World::RegisterAnimator(Animator* a) {
    if (a->ticked_) return;
    a->ticked_ = true;
    animators_.Add(a, a->stepSlots_[3]);
    RefreshRuns(*a);
}
void World::UnregisterAnimator(Animator* a) {
    if (!a->ticked_) return;
    a->ticked_ = false;
    animators_.Remove(a->stepSlots_[3]);
}
void World::RegisterVisibilityProbe(VisibilityProbe* p) { probes_.push_back(p); }
void World::UnregisterVisibilityProbe(VisibilityProbe* p) {
    probes_.erase(std::remove(probes_.begin(), probes_.end(), p), probes_.end());
}

}  // namespace orc

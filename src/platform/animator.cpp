#include "platform/animator.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {

// Takes the first match when names repeat. The pointer leads into clips, so it holds only while
// that vector neither grows nor moves.
const AnimClip* AnimController::Find(std::string_view clip) const {
    for (const auto& c : clips) {
        if (c.name == clip) return &c;
    }
    return nullptr;
}

std::string AnimationLibrary::LoadJson(const std::string& text, const std::string& sourceName) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        return sourceName + ": not valid JSON (" + e.what() + ")";
    }
    std::string at;
    // Captures `at` by reference, so an error names the place reached when it is raised, not when
    // the lambda was made.
    auto fail = [&](const std::string& what) { return sourceName + ": at " + at + ": " + what; };
    if (!j.is_object() || !j.contains("controllers") || !j["controllers"].is_object()) {
        at = "/";
        return fail("expected an object with a \"controllers\" object");
    }
    // value(), at() and get() throw when a field has the wrong type or a required one is absent;
    // the catch below turns that into an error text with the current path.
    try {
        for (auto& [cname, cj] : j["controllers"].items()) {
            at = "/controllers/" + cname;
            auto ctrl = std::make_unique<AnimController>();
            ctrl->name = cname;
            if (!cj.is_object() || !cj.contains("clips") || !cj["clips"].is_array())
                return fail("expected an object with a \"clips\" array");
            ctrl->defaultClip = cj.value("default", std::string{});
            for (std::size_t k = 0; k < cj["clips"].size(); ++k) {
                const auto& c = cj["clips"][k];
                at = "/controllers/" + cname + "/clips/" + std::to_string(k);
                if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
                    return fail("expected a clip object with a \"name\" string");
                AnimClip clip;
                clip.name = c["name"].get<std::string>();
                clip.length = c.value("length", 1.0f);
                // Tick subtracts the length from the time until the rest is shorter; a looping
                // clip of length 0 would keep it there forever.
                if (!(clip.length > 0)) return fail("\"length\" must be above 0, found " + c["length"].dump());
                clip.loop = c.value("loop", false);
                clip.speed = c.value("speed", 1.0f);
                clip.speedParam = c.value("speedParam", std::string{});
                clip.trigger = c.value("trigger", std::string{});
                clip.next = c.value("next", std::string{});
                if (c.contains("whenBool")) {
                    // "param" is required once "whenBool" is present, while "value" may be left
                    // out and then means true. "whenInt" requires both.
                    clip.boolParam = c["whenBool"].at("param").get<std::string>();
                    clip.boolValue = c["whenBool"].value("value", true);
                }
                if (c.contains("whenInt")) {
                    clip.intParam = c["whenInt"].at("param").get<std::string>();
                    clip.intValue = c["whenInt"].at("value").get<int>();
                }
                if (c.contains("events")) {
                    for (std::size_t e = 0; e < c["events"].size(); ++e) {
                        const auto& ej = c["events"][e];
                        at = "/controllers/" + cname + "/clips/" + std::to_string(k) + "/events/" + std::to_string(e);
                        if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() ||
                            !ej.contains("function") || !ej["function"].is_string())
                            return fail("expected an event with a \"time\" number and a \"function\" string");
                        AnimEvent ev{ej["time"].get<float>(), ej["function"].get<std::string>()};
                        if (ev.time < 0 || ev.time > clip.length)
                            return fail("event time " + ej["time"].dump() + " lies outside the clip's length");
                        clip.events.push_back(std::move(ev));
                    }
                    // FireEvents stops at the first event past its range, so it relies on this
                    // order. A stable sort keeps events of equal time in the order they were
                    // listed.
                    std::stable_sort(clip.events.begin(), clip.events.end(),
                                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
                }
                ctrl->clips.push_back(std::move(clip));
            }
            at = "/controllers/" + cname + "/default";
            if (!ctrl->defaultClip.empty() && !ctrl->Find(ctrl->defaultClip))
                return fail("default clip \"" + ctrl->defaultClip + "\" is not one of the controller's clips");
            // Checked only after all clips are read, so a clip may name a later one as its next.
            for (const auto& clip : ctrl->clips) {
                if (!clip.next.empty() && !ctrl->Find(clip.next)) {
                    at = "/controllers/" + cname + "/clips/" + clip.name + "/next";
                    return fail("clip \"" + clip.next + "\" is not one of the controller's clips");
                }
            }
            // Stored only when the whole controller has passed; controllers stored before an error
            // in a later one stay. Loading a name again frees its earlier controller, so no
            // Animator may still hold a pointer to that one or its clips.
            controllers_[cname] = std::move(ctrl);
        }
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("unexpected value (") + e.what() + ")");
    }
    return {};
}

const AnimController* AnimationLibrary::Find(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second.get();
}

void Animator::SetController(const AnimController* c) {
    controller = c;
    MakeRoomForParams();
}

void Animator::MakeRoomForParams() {
    // Room for every parameter the clips name and a few set only by code, so that the first
    // setting of a parameter in play does not grow the list.
    constexpr std::size_t kCodeOnlyParams = 8;
    std::size_t named = 0;
    if (controller) {
        for (const AnimClip& c : controller->clips)
            named += !c.trigger.empty() + !c.boolParam.empty() + !c.intParam.empty() + !c.speedParam.empty();
    }
    params_.reserve(named + kCodeOnlyParams);
}

void Animator::Awake() {
    world->RegisterAnimator(this);
    MakeRoomForParams();
    if (controller && !controller->defaultClip.empty()) Start(controller->Find(controller->defaultClip));
}
void Animator::OnDestroy() { world->UnregisterAnimator(this); }

namespace {
// Parameter names of one animator differ mostly in length or first letter: those are compared
// before the letters are.
bool SameName(const std::string& a, std::string_view b) {
    return a.size() == b.size() && (b.empty() || a[0] == b[0]) && std::string_view(a) == b;
}
}  // namespace

// Adds the parameter with zero values when it is new. The reference lasts only until the next
// addition, which may move the list.
Animator::Param& Animator::Get(std::string_view name) {
    for (auto& p : params_) {
        if (SameName(p.name, name)) return p;
    }
    params_.push_back(Param{std::string(name)});
    return params_.back();
}

const Animator::Param* Animator::Find(std::string_view name) const {
    for (const auto& p : params_) {
        if (SameName(p.name, name)) return &p;
    }
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    Param& p = Get(name);
    p.f = value;
    p.velocity = 0;
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Param& p = Get(name);
    p.f = Mathf::SmoothDamp(p.f, value, p.velocity, dampTime, deltaTime);
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    Param& p = Get(name);
    if (p.b != value) unsettled_ = true;
    p.b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    Param& p = Get(name);
    if (p.i != value) unsettled_ = true;
    p.i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->i : 0;
}
void Animator::SetTrigger(std::string_view name) {
    Param& p = Get(name);
    if (!p.trigger) unsettled_ = true;
    p.trigger = true;
    ++p.triggerCount;
}
void Animator::ResetTrigger(std::string_view name) {
    const Param* p = Find(name);
    if (!p || !p->trigger) return;
    const_cast<Param*>(p)->trigger = false;
    unsettled_ = true;
}
bool Animator::GetTrigger(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->trigger;
}
int Animator::TriggerCount(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->triggerCount : 0;
}

void Animator::Play(std::string_view clip) {
    if (!controller) return;
    if (const AnimClip* c = controller->Find(clip)) Start(c);
}

void Animator::Start(const AnimClip* clip) {
    current_ = clip;
    clipTime_ = 0;
    justStarted_ = true;
    unsettled_ = true;
    freeUntil_ = -Mathf::Infinity;
}

float Animator::FindSpeedParam(const AnimClip& clip) {
    // Parameters are only ever added, so a place found stays the parameter's place; one not set
    // yet reads 0 and is looked for again.
    speedParamClip_ = &clip;
    speedParamIndex_ = kNoParam;
    const Param* p = Find(clip.speedParam);
    if (!p) return 0.0f;
    speedParamIndex_ = static_cast<std::size_t>(p - params_.data());
    return p->f;
}

// A clip without conditions always passes; one with both a bool and an integer needs both to
// match.
bool Animator::ConditionHolds(const AnimClip& c) const {
    if (!c.boolParam.empty() && GetBool(c.boolParam) != c.boolValue) return false;
    if (!c.intParam.empty() && GetInteger(c.intParam) != c.intValue) return false;
    return true;
}

// Every handler registered under the name runs, on all components of the object; the warning comes
// only when none matched.
void Animator::Dispatch(std::string_view function) {
    bool handled = false;
    // Handlers may deactivate the object; copy nothing, just stop if it is being destroyed.
    for (const auto& comp : gameObject->Components()) {
        for (auto& [name, fn] : comp->animEvents_) {
            if (name == function) {
                fn();
                handled = true;
            }
        }
    }
    if (!handled) LogWarning("animation event '{}' on {} has no receiver", function, gameObject->name);
}

float Animator::FireEvents(float from, float to, bool includeFrom) {
    if (!current_) return Mathf::Infinity;
    const AnimClip* clip = current_;
    for (const auto& e : clip->events) {
        if (e.time > to) return e.time;  // sorted by time: none later fires either
        if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) {
            Dispatch(e.function);
            if (current_ != clip) return Mathf::Infinity;  // an event started another clip
        }
    }
    return Mathf::Infinity;
}

void Animator::Settle() {
    bool started = false;
    // Triggers start their clip (and are consumed); then conditional clips follow their params.
    for (auto& p : params_) {
        if (!p.trigger) continue;
        for (const auto& c : controller->clips) {
            if (c.trigger == p.name && ConditionHolds(c)) {
                p.trigger = false;
                Start(&c);
                started = true;
                break;
            }
        }
    }
    bool currentConditional = current_ && (!current_->boolParam.empty() || !current_->intParam.empty());
    if (currentConditional && !ConditionHolds(*current_)) {
        Start(controller->Find(current_->next.empty() ? controller->defaultClip : current_->next));
        started = true;
    }
    for (const auto& c : controller->clips) {
        if (&c == current_ || !c.trigger.empty()) continue;
        if ((c.boolParam.empty() && c.intParam.empty()) || !ConditionHolds(c)) continue;
        Start(&c);
        started = true;
        break;
    }
    // A clip started: look again at the next tick, as the new clip may call for another.
    unsettled_ = started;
    settledController_ = controller;
}

void Animator::Advance(const AnimClip* clip, float to) {
    float from = clipTime_;
    bool includeFrom = justStarted_;
    justStarted_ = false;
    while (to >= clip->length) {
        if (!clip->events.empty()) FireEvents(from, clip->length, includeFrom);
        if (current_ != clip) return;
        if (!clip->loop) {
            const AnimClip* next = controller->Find(clip->next.empty() ? controller->defaultClip : clip->next);
            if (next == clip) next = nullptr;  // a non-looping default clip stops at its end
            current_ = next;
            clipTime_ = 0;
            justStarted_ = next != nullptr;
            unsettled_ = true;
            freeUntil_ = -Mathf::Infinity;
            return;
        }
        to -= clip->length;
        from = 0;
        includeFrom = true;
    }
    const float nextEvent = clip->events.empty() ? Mathf::Infinity : FireEvents(from, to, includeFrom);
    if (current_ != clip) return;
    clipTime_ = to;
    // Until the next event or the end, whichever comes first, frames only move the time on; a
    // clip started over by one of its own events starts from the top again first.
    freeUntil_ = justStarted_ ? -Mathf::Infinity : std::min(nextEvent, clip->length);
}

}  // namespace orc

#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/character_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"

namespace orc {
namespace {

bool SameBounds(const Aabb& a, const Aabb& b) { return a.min == b.min && a.max == b.max; }

bool AllLive(const std::vector<PhysicsPair>& pairs) {
    for (const PhysicsPair& p : pairs) {
        if (!p.other->IsActiveAndEnabled()) return false;
    }
    return true;
}

bool PairLess(const PhysicsPair& a, const PhysicsPair& b) {
    return a.serial != b.serial ? a.serial < b.serial : a.trigger < b.trigger;
}

bool SamePair(const PhysicsPair& a, const PhysicsPair& b) { return a.other == b.other && a.trigger == b.trigger; }

template <class... Lists>
void ReserveFor(std::size_t count, Lists&... lists) {
    (lists.reserve(count), ...);
}

}  // namespace

Physics::Physics() {
    // Room for a map and its characters several times the size of the game's, so that a
    // character or zone first woken in play (a hire, a purchase) grows no list.
    colliders_.reserve(256);
    controllers_.reserve(64);
    scratch_.reserve(32);
    nearby_.reserve(64);
    queued_.reserve(16);
}

// ---- registration -------------------------------------------------------------------------

void Physics::Add(Collider* c) {
    ++mapVersion_;
    colliders_.push_back(c);
    membershipDirty_ = true;
}

void Physics::Remove(Collider* c) {
    ++mapVersion_;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    // The grid indexes statics_ by position: leave a hole until the next rebuild.
    for (auto& s : statics_) {
        if (s == c) s = nullptr;
    }
    for (auto& s : sensors_) {
        if (s == c) s = nullptr;
    }
    membershipDirty_ = true;
}

void Physics::Add(CharacterController* c) {
    ++mapVersion_;
    ++controllersVersion_;
    controllers_.push_back(c);
    membershipDirty_ = true;  // colliders below it now ride with it
}

void Physics::Remove(CharacterController* c) {
    ++mapVersion_;
    ++controllersVersion_;
    controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), c), controllers_.end());
    for (Collider* col : colliders_) {
        if (col->mover_ == c) col->mover_ = nullptr;
    }
    membershipDirty_ = true;
}

void Physics::Shutdown() {
    shutdown_ = true;
    for (CharacterController* c : controllers_) c->pairs_.clear();
    for (Collider* c : colliders_) c->pairs_.clear();
    queued_.clear();
}

// ---- shapes and lookup --------------------------------------------------------------------

inline bool Physics::Unchanged(const Collider& c) {
    if (!c.seenObject_ || c.gameObject->PoseVersion() != c.seenPoseVersion_ || c.shape != c.seenShape_ ||
        c.isTrigger != c.seenTrigger_)
        return false;
    // The same bits without a NaN are the same values, and the cheaper test; values compare as
    // values (so -0 stays equal to 0).
    if (!c.seenNotANumber_ && BitsEqual(c.center, c.seenCenter_) && BitsEqual(c.size, c.seenSize_) &&
        BitsEqual(c.radius, c.seenRadius_))
        return true;
    return c.center == c.seenCenter_ && c.size == c.seenSize_ && c.radius == c.seenRadius_;
}

void Physics::Measure(Collider& c) {
    const GameObject& o = *c.gameObject;
    c.seenObject_ = true;
    c.seenPoseVersion_ = o.PoseVersion();
    c.seenShape_ = c.shape;
    c.seenCenter_ = c.center;
    c.seenSize_ = c.size;
    c.seenRadius_ = c.radius;
    c.seenTrigger_ = c.isTrigger;  // not part of the shape, but of what a probe finds
    c.seenNotANumber_ = std::isnan(c.radius) || std::isnan(c.center.x) || std::isnan(c.center.y) ||
                        std::isnan(c.center.z) || std::isnan(c.size.x) || std::isnan(c.size.y) || std::isnan(c.size.z);

    // The character it rides with: its own object's or an ancestor's.
    const CharacterController* rode = c.mover_;
    c.mover_ = RiderOf(c);
    // A character's probe finds map colliders only: a sensor or a zone riding with a character
    // moves with it every step without changing any other character's answer.
    if (!c.mover_ || !rode) ++mapVersion_;
    struct {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    } p{o.Position(), o.Rotation(), o.LossyScale()};
    Vec3 centre = p.position + p.rotation * Vec3::Scale(p.scale, c.center);
    if (c.shape == ColliderShape::Sphere) {
        float s = std::max({std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)});
        c.worldShape_ = WorldShape::Sphere(centre, c.radius * s);
        if (c.staticSlot_ >= 0) staticBounds_[static_cast<std::size_t>(c.staticSlot_)] = c.worldShape_.bounds;
        return;
    }
    Vec3 up = p.rotation * Vec3::Up();
    if (up.y < 0.999f && !c.tiltWarned_) {
        c.tiltWarned_ = true;
        LogWarning("collider on '{}' is tilted; boxes turn only about the vertical, the tilt is ignored",
                   c.gameObject->name);
    }
    Vec3 f = p.rotation * Vec3::Forward();
    float cosY, sinY;
    float flat = std::sqrt(f.x * f.x + f.z * f.z);
    if (flat > 1e-4f) {
        cosY = f.z / flat;
        sinY = f.x / flat;
    } else {  // facing straight up or down: the right axis still gives the heading
        Vec3 r = p.rotation * Vec3::Right();
        float rl = std::sqrt(r.x * r.x + r.z * r.z);
        cosY = rl > 1e-6f ? r.x / rl : 1.0f;
        sinY = rl > 1e-6f ? -r.z / rl : 0.0f;
    }
    c.worldShape_ = WorldShape::Box(centre, Vec3::Scale(p.scale, c.size) * 0.5f, cosY, sinY);
    if (c.staticSlot_ >= 0) staticBounds_[static_cast<std::size_t>(c.staticSlot_)] = c.worldShape_.bounds;
}

CharacterController* Physics::RiderOf(Collider& c) const {
    // The object's line of ancestors, as far as the collider keeps it.
    const GameObject* line[Collider::kLineKept];
    int depth = 0;
    const GameObject* o = c.gameObject;
    for (; o && depth < Collider::kLineKept; o = o->Parent()) line[depth++] = o;
    const bool kept = o == nullptr;
    // The same line under the same characters: the same answer.
    if (kept && c.riderLineDepth_ == depth && c.riderControllers_ == controllersVersion_ &&
        std::equal(line, line + depth, c.riderLine_))
        return c.riderFound_;
    // The latest registered when characters are nested.
    CharacterController* found = nullptr;
    for (CharacterController* ch : controllers_) {
        if (c.gameObject->IsChildOf(ch->gameObject)) found = ch;
    }
    c.riderLineDepth_ = kept ? depth : -1;
    std::copy(line, line + (kept ? depth : 0), c.riderLine_);
    c.riderControllers_ = controllersVersion_;
    c.riderFound_ = found;
    return found;
}

void Physics::Refresh() {
    const bool outer = refreshing_;
    refreshing_ = true;
    RefreshShapes();
    refreshing_ = outer;
}

void Physics::RefreshShapes() {
    bool membership = membershipDirty_;
    bool measured = false;
    // Without a change of membership the enabled colliders are those of the last rebuild: an
    // enable, a disable, an activation, an addition and a removal all change membership.
    const std::vector<Collider*>& walked = membership ? colliders_ : live_;
    for (std::size_t i = 0; i < walked.size(); ++i) {
        Collider* c = walked[i];
        if (!c->IsActiveAndEnabled()) continue;
        CharacterController* rider = c->mover_;
        if (!membership && Unchanged(*c)) continue;
        Measure(*c);
        measured = measured || c->staticSlot_ >= 0;  // only a static's bounds are in the grid
        if (c->mover_ != rider) {
            membership = true;
            // It joined or left a character: what it was touching, or what touched it, ends.
            EndPairsWith(c);
        }
    }
    if (membership) {
        membershipDirty_ = false;
        // Every static and sensor is a registered collider: the per-static lists get room for
        // all of them, so they grow only as the registration list itself does, not at each
        // new peak of the map.
        ReserveFor(colliders_.capacity(), statics_, sensors_, staticBounds_, stamps_, lastBounds_, live_);
        statics_.clear();
        sensors_.clear();
        staticBounds_.clear();
        live_.clear();
        for (Collider* c : colliders_) {
            c->staticSlot_ = -1;
            if (!c->IsActiveAndEnabled()) continue;
            live_.push_back(c);
            if (!c->mover_) {
                c->staticSlot_ = static_cast<int>(statics_.size());
                statics_.push_back(c);
                staticBounds_.push_back(c->worldShape_.bounds);
            } else if (!c->isTrigger) {
                sensors_.push_back(c);
                c->pairs_.reserve(8);  // its contacts: a few walls at a time, room made before play
            }
        }
        stamps_.assign(statics_.size(), 0);
        lastBounds_.resize(statics_.size());
        RebuildGrid();
        return;
    }
    // Only a measured static's shape can have left the bounds the grid was built with.
    if (!measured) return;
    for (std::size_t i = 0; i < statics_.size(); ++i) {
        if (statics_[i] && !SameBounds(statics_[i]->worldShape_.bounds, lastBounds_[i])) {
            RebuildGrid();
            return;
        }
    }
}

void Physics::RebuildGrid() {
    ++mapVersion_;
    Grid& g = grid_;
    bool any = false;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    for (std::size_t i = 0; i < statics_.size(); ++i) {
        if (!statics_[i]) continue;
        const Aabb& b = statics_[i]->worldShape_.bounds;
        lastBounds_[i] = b;
        if (!any) {
            minX = b.min.x, minZ = b.min.z, maxX = b.max.x, maxZ = b.max.z;
            any = true;
        }
        minX = std::min(minX, b.min.x), minZ = std::min(minZ, b.min.z);
        maxX = std::max(maxX, b.max.x), maxZ = std::max(maxZ, b.max.z);
    }
    g.start.clear();
    g.entries.clear();
    if (!any || !std::isfinite(minX + minZ + maxX + maxZ)) {
        g.nx = g.nz = 0;
        return;
    }
    // Cells of 4 m suit zones of a few metres; a very large map gets coarser cells instead of
    // more of them.
    constexpr int kMaxCells = 64;
    float extent = std::max(maxX - minX, maxZ - minZ);
    g.cell = std::max(4.0f, extent / kMaxCells);
    g.x0 = minX;
    g.z0 = minZ;
    g.nx = std::min(kMaxCells, static_cast<int>((maxX - minX) / g.cell) + 1);
    g.nz = std::min(kMaxCells, static_cast<int>((maxZ - minZ) / g.cell) + 1);
    // The cells each static covers: counted first, then filled, cell by cell in statics_ order.
    const auto cellSpan = [&g](const Aabb& b, int& cx0, int& cx1, int& cz0, int& cz1) {
        cx0 = Mathf::Clamp(static_cast<int>((b.min.x - g.x0) / g.cell), 0, g.nx - 1);
        cx1 = Mathf::Clamp(static_cast<int>((b.max.x - g.x0) / g.cell), 0, g.nx - 1);
        cz0 = Mathf::Clamp(static_cast<int>((b.min.z - g.z0) / g.cell), 0, g.nz - 1);
        cz1 = Mathf::Clamp(static_cast<int>((b.max.z - g.z0) / g.cell), 0, g.nz - 1);
    };
    const std::size_t cellCount = static_cast<std::size_t>(g.nx * g.nz);
    // At most kMaxCells squared cells: room for all of them at the first build.
    if (g.start.capacity() < cellCount + 1) g.start.reserve(static_cast<std::size_t>(kMaxCells * kMaxCells) + 1);
    g.start.assign(cellCount + 1, 0);
    int cx0 = 0, cx1 = 0, cz0 = 0, cz1 = 0;
    for (std::size_t i = 0; i < statics_.size(); ++i) {
        if (!statics_[i]) continue;
        cellSpan(statics_[i]->worldShape_.bounds, cx0, cx1, cz0, cz1);
        for (int z = cz0; z <= cz1; ++z) {
            for (int x = cx0; x <= cx1; ++x) ++g.start[static_cast<std::size_t>(z * g.nx + x) + 1];
        }
    }
    for (std::size_t k = 0; k < cellCount; ++k) g.start[k + 1] += g.start[k];
    // Room to spare: a map that grows by a few colliders fills it without a new allocation.
    if (g.entries.capacity() < g.start[cellCount]) g.entries.reserve(2 * g.start[cellCount]);
    g.entries.resize(g.start[cellCount]);
    // start[k] serves as cell k's fill point, then is moved back to where the cell begins.
    for (std::size_t i = 0; i < statics_.size(); ++i) {
        if (!statics_[i]) continue;
        cellSpan(statics_[i]->worldShape_.bounds, cx0, cx1, cz0, cz1);
        for (int z = cz0; z <= cz1; ++z) {
            for (int x = cx0; x <= cx1; ++x) g.entries[g.start[static_cast<std::size_t>(z * g.nx + x)]++] = static_cast<std::uint32_t>(i);
        }
    }
    for (std::size_t k = cellCount; k > 0; --k) g.start[k] = g.start[k - 1];
    g.start[0] = 0;
}

template <class F>
void Physics::ForEachInCells(const Aabb& box, F&& f) {
    const Grid& g = grid_;
    if (g.nx == 0) return;
    if (++queryStamp_ == 0) {  // wrapped: forget every old stamp
        std::fill(stamps_.begin(), stamps_.end(), 0);
        queryStamp_ = 1;
    }
    auto cellOf = [&g](float v, float origin, int count) {
        float f = (v - origin) / g.cell;
        if (!(f > 0)) return 0;  // also NaN
        return f >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(f);
    };
    int cx0 = cellOf(box.min.x, g.x0, g.nx), cx1 = cellOf(box.max.x, g.x0, g.nx);
    int cz0 = cellOf(box.min.z, g.z0, g.nz), cz1 = cellOf(box.max.z, g.z0, g.nz);
    for (int z = cz0; z <= cz1; ++z) {
        for (int x = cx0; x <= cx1; ++x) {
            const std::size_t k = static_cast<std::size_t>(z * g.nx + x);
            for (std::uint32_t e = g.start[k]; e < g.start[k + 1]; ++e) {
                const std::uint32_t i = g.entries[e];
                if (stamps_[i] == queryStamp_) continue;
                stamps_[i] = queryStamp_;
                f(i);
            }
        }
    }
}

void Physics::Query(const Aabb& box, std::vector<Collider*>& out, bool solidsOnly) {
    out.clear();
    ForEachInCells(box, [&](std::uint32_t i) {
        if (!staticBounds_[i].Overlaps(box)) return;
        Collider* c = statics_[i];
        if (c && c->IsActiveAndEnabled() && !c->worldShape_.Empty() && !(solidsOnly && c->isTrigger)) out.push_back(c);
    });
}

void Physics::QueryNear(NearbyColliders& near, const Aabb& box, std::vector<Collider*>& out, bool solidsOnly,
                        bool ordered) {
    if (refreshing_) {
        Query(box, out, solidsOnly);
        return;
    }
    const Aabb& r = near.region;
    const bool inside = r.min.x <= box.min.x && r.min.y <= box.min.y && r.min.z <= box.min.z && box.max.x <= r.max.x &&
                        box.max.y <= r.max.y && box.max.z <= r.max.z;
    if (near.mapVersion != mapVersion_ || !inside) {
        // Every static whose bounds reach into the wider region: a superset of what any box inside
        // it finds, as long as no shape, membership or grid changes (each changes mapVersion_).
        near.region = box.Expanded(kNearMargin);
        near.mapVersion = mapVersion_;
        near.slots.clear();
        ForEachInCells(near.region, [&](std::uint32_t i) {
            if (staticBounds_[i].Overlaps(near.region)) near.slots.push_back(i);
        });
    }
    out.clear();
    for (std::uint32_t i : near.slots) {
        if (!staticBounds_[i].Overlaps(box)) continue;
        Collider* c = statics_[i];
        if (c && c->IsActiveAndEnabled() && !c->worldShape_.Empty() && !(solidsOnly && c->isTrigger)) out.push_back(c);
    }
    // The grid's order (cell by cell) decides the order of pushes out of several solids.
    if (ordered && out.size() > 1) Query(box, out, solidsOnly);
}

// ---- the fixed step -----------------------------------------------------------------------

void Physics::FixedStep(float /*dt*/) {
    // Without a character nothing probes the map; its shapes wait until one comes.
    if (shutdown_ || controllers_.empty()) return;
    Refresh();
    inStep_ = true;
    // Characters or sensors added by a handler wait for the next step.
    std::size_t characters = controllers_.size();
    for (std::size_t i = 0; i < characters && i < controllers_.size(); ++i) {
        CharacterController* c = controllers_[i];
        if (c->IsActiveAndEnabled() && !StandsQuiet(*c)) ProbeCharacter(*c);
    }
    std::size_t sensors = sensors_.size();
    for (std::size_t i = 0; i < sensors && i < sensors_.size(); ++i) {
        Collider* s = sensors_[i];
        if (s && s->IsActiveAndEnabled() && s->mover_ && s->mover_->IsActiveAndEnabled()) ProbeSensor(*s);
    }
    inStep_ = false;
}

// Most characters stand still most of the time: this answers them without a probe, the tests
// that fail most often first. The pairs were taken from the last answer while nobody heard, and
// only an ending (which shortens them) can have touched them since.
inline bool Physics::StandsQuiet(const CharacterController& c) const {
    const CharacterController::ProbeKey& k = c.probed_;
    return c.pairsAreFound_ && k.mapVersion == mapVersion_ && c.hasProbed_ &&
           k.poseVersion == c.gameObject->PoseVersion() && k.radius == c.radius && k.height == c.height &&
           k.center == c.center && c.pairs_.size() == c.probeFound_.size() && !Hears(*c.gameObject) &&
           AllLive(c.probeFound_);
}

void Physics::ProbeCharacter(CharacterController& c) {
    const CharacterController::ProbeKey key{c.gameObject->PoseVersion(), mapVersion_, c.radius, c.height, c.center};
    const bool same = c.hasProbed_ && key == c.probed_;  // standing still in a still map: the same answer
    if (!same) {
        Capsule cap = c.WorldCapsule();
        // In any order: the pairs are sorted by creation below.
        QueryNear(c.nearProbe_, cap.Bounds().Expanded(kContactOffset), nearby_, /*solidsOnly=*/false,
                  /*ordered=*/false);
        scratch_.clear();
        for (Collider* o : nearby_) {
            Separation s = Separate(cap, o->worldShape_);
            if (o->isTrigger) {
                if (s.distance <= 0) scratch_.push_back({o, o->serial_, true, {}, {}});
            } else if (s.distance <= kContactOffset) {
                scratch_.push_back({o, o->serial_, false, s.point, s.normal});
            }
        }
        std::sort(scratch_.begin(), scratch_.end(), PairLess);
        c.probed_ = key;
        c.hasProbed_ = true;
        c.probeFound_.swap(scratch_);  // the old answer's storage serves the next probe
    }
    // (The same answer with the pairs taken from it, unheard, was answered by StandsQuiet.)
    if (!Hears(*c.gameObject)) {
        if (TakeQuietly(c.pairs_, c.probeFound_)) {
            c.pairsAreFound_ = true;
            return;
        }
    }
    c.pairsAreFound_ = false;
    scratch_ = c.probeFound_;
    Report(c.gameObject, c.pairs_, [&c] { return c.IsActiveAndEnabled(); });
}

void Physics::ProbeSensor(Collider& s) {
    Query(s.worldShape_.bounds.Expanded(kContactOffset), nearby_);
    scratch_.clear();
    for (Collider* o : nearby_) {
        if (o->isTrigger) continue;
        Separation sep = Separate(s.worldShape_, o->worldShape_);
        if (sep.distance <= kContactOffset) scratch_.push_back({o, o->serial_, false, sep.point, sep.normal});
    }
    std::sort(scratch_.begin(), scratch_.end(), PairLess);
    if (!Hears(*s.gameObject) && TakeQuietly(s.pairs_, scratch_)) return;
    Report(s.gameObject, s.pairs_, [&s] { return s.IsActiveAndEnabled() && s.mover_ && s.mover_->IsActiveAndEnabled(); });
}

bool Physics::Hears(const GameObject& receiver) {
    for (const auto& b : receiver.Components()) {
        if ((b->steps_ & kStepNotices) && b->Enabled()) return true;
    }
    return false;
}

bool Physics::TakeQuietly(std::vector<PhysicsPair>& pairs, const std::vector<PhysicsPair>& found) {
    if (!AllLive(found)) return false;
    // Report would end the pairs gone, add the new ones in order and take the new contact points.
    pairs.assign(found.begin(), found.end());
    return true;
}

template <class Live>
void Physics::Report(GameObject* receiver, std::vector<PhysicsPair>& pairs, Live&& probeLive) {
    auto inScratch = [this](const PhysicsPair& p) {
        for (const PhysicsPair& n : scratch_) {
            if (SamePair(n, p)) return true;
        }
        return false;
    };
    // Exits first. A handler may end other pairs, so search again after each one.
    for (;;) {
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const PhysicsPair& p) { return !inScratch(p); });
        if (it == pairs.end()) break;
        PhysicsPair ended = *it;
        pairs.erase(it);
        Deliver(receiver, ended.trigger ? Notice::Exit : Notice::ContactExit, *ended.other, &ended);
    }
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        if (!probeLive()) return;
        const PhysicsPair now = scratch_[i];
        if (!now.other->IsActiveAndEnabled()) continue;  // switched off by a handler of this step
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const PhysicsPair& p) { return SamePair(p, now); });
        if (it == pairs.end()) {
            pairs.insert(std::upper_bound(pairs.begin(), pairs.end(), now, PairLess), now);
            if (now.trigger) {
                Deliver(receiver, Notice::Enter, *now.other, &now);
                bool still = std::any_of(pairs.begin(), pairs.end(), [&](const PhysicsPair& p) { return SamePair(p, now); });
                if (!still || !probeLive()) continue;
            }
        } else {
            it->point = now.point;
            it->normal = now.normal;
        }
        Deliver(receiver, now.trigger ? Notice::Stay : Notice::ContactStay, *now.other, &now);
    }
}

// ---- ending pairs -------------------------------------------------------------------------

void Physics::EndPairs(GameObject* receiver, std::vector<PhysicsPair>& pairs, const Collider* with) {
    for (std::size_t i = 0; i < pairs.size();) {
        if (with && pairs[i].other != with) {
            ++i;
            continue;
        }
        PhysicsPair ended = pairs[i];
        pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
        DeliverOrQueue(receiver, ended.other, ended.trigger);
    }
}

void Physics::EndPairsWith(Collider* c) {
    if (shutdown_) return;
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        CharacterController* ch = controllers_[i];
        EndPairs(ch->gameObject, ch->pairs_, c);
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* s = colliders_[i];
        if (s != c && !s->pairs_.empty()) EndPairs(s->gameObject, s->pairs_, c);
    }
    EndPairs(c->gameObject, c->pairs_, nullptr);
}

void Physics::EndPairsOf(CharacterController* c) {
    if (shutdown_) return;
    EndPairs(c->gameObject, c->pairs_, nullptr);
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* s = colliders_[i];
        if (s->mover_ == c && !s->pairs_.empty()) EndPairs(s->gameObject, s->pairs_, nullptr);
    }
}

// ---- notices ------------------------------------------------------------------------------

void Physics::Deliver(GameObject* receiver, Notice notice, Collider& other, const PhysicsPair* pair) {
    ContactInfo info;
    if (pair) info = {&other, pair->point, pair->normal};
    ++dispatchDepth_;
    const auto& comps = receiver->Components();
    const std::size_t n = comps.size();  // components added by a handler hear from the next notice
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
        Behaviour* b = comps[i].get();
        if (!(b->steps_ & kStepNotices) || !b->Enabled()) continue;  // the others' handlers do nothing
        switch (notice) {
            case Notice::Enter: b->OnTriggerEnter(other); break;
            case Notice::Stay: b->OnTriggerStay(other); break;
            case Notice::Exit: b->OnTriggerExit(other); break;
            case Notice::ContactStay: b->OnContactStay(info); break;
            case Notice::ContactExit: b->OnContactExit(other); break;
        }
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0 && !flushing_) FlushQueued();
}

void Physics::DeliverOrQueue(GameObject* receiver, Collider* other, bool trigger) {
    if (dispatchDepth_ > 0 || flushing_) {
        queued_.push_back({receiver, other, trigger});
        return;
    }
    Deliver(receiver, trigger ? Notice::Exit : Notice::ContactExit, *other, nullptr);
}

void Physics::FlushQueued() {
    flushing_ = true;
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        QueuedExit q = queued_[i];
        Deliver(q.receiver, q.trigger ? Notice::Exit : Notice::ContactExit, *q.other, nullptr);
    }
    queued_.clear();
    flushing_ = false;
}

}  // namespace orc

#pragma once
// The physics layer, as much as the game needs: static box and sphere colliders (solid or
// trigger), upright character controllers that collide and slide, and the notices of trigger
// zones and contacts. It runs once per fixed step, after the behaviours' FixedUpdate:
//   1. the world shape of every enabled collider whose fields, object or ancestors changed is
//      measured again (zones may be moved, turned or scaled at any time),
//   2. for each character controller, then each sensor, in creation order: the pairs that ended
//      report their exits first (so a handler never sees a new zone before it has left the old
//      one), then each trigger zone overlapped reports enter (its first step) and stay (every
//      step, the first included), then each solid touched reports contact stay.
// Notices go to the enabled behaviours on the probing object, in the order of the other
// collider's creation. A zone or character that is disabled, deactivated or destroyed reports its
// exits at once; one switched off by a handler during a notice reports them right after that
// handler returns, never from inside it.
#include <cstdint>
#include <vector>

#include "platform/physics_collider.hpp"
#include "platform/physics_shapes.hpp"
#include "platform/world.hpp"

namespace orc {

class CharacterController;

// Owned by the World (World::GetPhysics) and run as its first fixed-step system.
class Physics final : public FixedStepSystem {
public:
    Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    bool floorEnabled = true;  // an endless floor plane at floorHeight
    float floorHeight = 0;
    float gravity = -9.81f;  // metres per second squared, for SimpleMove

    static constexpr float kContactOffset = 0.01f;  // surfaces this close count as touching
    static constexpr float kSkin = 0.001f;          // gap a character keeps from what it hits

    void FixedStep(float dt) override;
    // Drops every pair without a notice: the world is being torn down.
    void Shutdown();

    int ColliderCount() const { return static_cast<int>(colliders_.size()); }

private:
    friend class Collider;
    friend class CharacterController;

    struct QueuedExit {
        GameObject* receiver;
        Collider* other;
        bool trigger;
    };

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(CharacterController* c);
    void Remove(CharacterController* c);
    void MembershipChanged() {
        membershipDirty_ = true;
        ++mapVersion_;
    }
    // Ends every pair with `c` and, when `c` is a sensor, every pair of its own.
    void EndPairsWith(Collider* c);
    void EndPairsOf(CharacterController* c);

    // Measures the shapes again and rebuilds the lookup grid when anything moved.
    void Refresh();
    void RefreshShapes();
    // Before a move between fixed steps. During the step (a handler moving a character) the
    // shapes of this step serve.
    void RefreshIfStale() {
        if (membershipDirty_ && !inStep_) Refresh();
    }
    // Measures the world shape again (the collider, its object or an ancestor changed, or the
    // membership did) and finds the character it rides with.
    void Measure(Collider& c);
    // The character `c` rides with (see Measure), worked out again only when its object's line of
    // ancestors or the characters changed.
    CharacterController* RiderOf(Collider& c) const;
    // The shape stands as last measured: the same pose and the same fields.
    static bool Unchanged(const Collider& c);
    // Static (map) colliders whose bounds overlap `box`, each once; with `solidsOnly`, no zones.
    void Query(const Aabb& box, std::vector<Collider*>& out, bool solidsOnly = false);
    // What Query answers, in the same order when it is one collider or none; with more, in an
    // order of its own unless `ordered`. Served from `near` while `box` lies inside its region.
    void QueryNear(NearbyColliders& near, const Aabb& box, std::vector<Collider*>& out, bool solidsOnly,
                   bool ordered = true);
    // Calls `f(slot)` for each static registered in the grid cells `box` covers, each once.
    template <class F>
    void ForEachInCells(const Aabb& box, F&& f);
    // How far around a character its nearby colliders are gathered: a walk of many frames.
    static constexpr float kNearMargin = 1.0f;
    void RebuildGrid();

    // For a character that does not StandsQuiet.
    void ProbeCharacter(CharacterController& c);
    // The character stands where its last probe found it, in the same map, and nobody hears it:
    // a probe would answer the same and change nothing.
    bool StandsQuiet(const CharacterController& c) const;
    void ProbeSensor(Collider& s);
    // Reports the difference between a probe's pairs and what it overlaps now (in `scratch_`).
    template <class Live>
    void Report(GameObject* receiver, std::vector<PhysicsPair>& pairs, Live&& probeLive);
    // Whether an enabled component on `receiver` hears notices at all.
    static bool Hears(const GameObject& receiver);
    // For a probe nobody hears: its pairs become what it overlaps now, `found`, when that holds
    // only live colliders (then no notice would change anything); false leaves it to Report.
    static bool TakeQuietly(std::vector<PhysicsPair>& pairs, const std::vector<PhysicsPair>& found);
    void EndPairs(GameObject* receiver, std::vector<PhysicsPair>& pairs, const Collider* with);

    enum class Notice : std::uint8_t { Enter, Stay, Exit, ContactStay, ContactExit };
    void Deliver(GameObject* receiver, Notice notice, Collider& other, const PhysicsPair* pair);
    void DeliverOrQueue(GameObject* receiver, Collider* other, bool trigger);
    void FlushQueued();

    std::vector<Collider*> colliders_;  // awoken, in creation order
    std::vector<Collider*> live_;       // those enabled at the last change of membership, in that order
    std::vector<CharacterController*> controllers_;
    std::vector<Collider*> statics_;  // enabled map colliders: the grid's entries
    std::vector<Collider*> sensors_;
    std::vector<std::uint32_t> stamps_;  // per static: the last query that returned it
    std::uint32_t queryStamp_ = 0;
    struct Grid {
        float x0 = 0, z0 = 0, cell = 4;
        int nx = 0, nz = 0;
        // The statics of cell k are entries[start[k] .. start[k + 1]), in statics_ order: two flat
        // lists whose storage is kept from build to build, so a rebuild allocates only when the
        // map has more entries than ever before.
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> entries;
    } grid_;
    std::vector<Aabb> lastBounds_;  // per static, when the grid was built
    // Per static, its bounds as last measured: a query tests these side by side before it looks
    // at a collider itself.
    std::vector<Aabb> staticBounds_;
    bool membershipDirty_ = true;
    // Changes with anything a probe's answer depends on besides the probe: a shape measured again,
    // the grid rebuilt, a collider added, removed, enabled or disabled.
    std::uint64_t mapVersion_ = 1;
    std::uint64_t controllersVersion_ = 0;  // changes with each character added or removed
    bool shutdown_ = false;
    bool inStep_ = false;
    // While shapes are measured the grid may lag their bounds: lookups then walk the grid.
    bool refreshing_ = false;
    bool flushing_ = false;
    int dispatchDepth_ = 0;
    std::vector<QueuedExit> queued_;
    std::vector<PhysicsPair> scratch_;
    std::vector<Collider*> nearby_;
};

}  // namespace orc

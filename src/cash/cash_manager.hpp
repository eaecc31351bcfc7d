#pragma once
// Owns the fixed pool of flying cash bundles and hands them out in turn. Every movement of money
// drawn in the world is one of these. The pool is built at the first frame and never grows or
// shrinks: when more than 70 bundles are needed at once, the oldest flight restarts as the new one.
// The flights are plain arrays, advanced in one loop after every other update of the frame (so a
// bundle toward the player comes down on where the player stands at the end of the frame); each
// bundle's object follows its entry's place and is written to only when a flight starts or ends.
#include <cstdint>
#include <string>
#include <vector>

#include "cash/cash.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class CashManager : public Behaviour {
public:
    // Inline with a constant initialiser, as GameManager's (a sanitizer misfire otherwise).
    static inline thread_local CashManager* inst = nullptr;
    static constexpr int kPoolSize = 70;

    std::string cashTemplate;          // template of one bundle: its root carries a Cash
    std::vector<Cash*> moveableCashes;  // the pool, kPoolSize once built
    int currCashNum = 0;               // the bundle used next
    std::string simpleCashTemplate;    // a plain bundle template kept with the manager; nothing uses it

    // Launches the next bundle of the pool. With isPlayer, endPos is an offset from the player's
    // position, taken anew each frame.
    void SendCash(Vec3 startPos, Vec3 endPos, bool isPlayer);
    // Bundles in the air.
    int Flying() const { return flights_.flyingCount; }
    CashFlight FlightOf(int bundle) const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend class Cash;
    // The flight of `bundle` ends (its object was switched off): where it rests, its start.
    Vec3 Land(int bundle);
    void BuildPool();
    void Launch(int bundle, Vec3 startPoint, Vec3 endPoint, bool targetIsPlayer);

    // The flights in the air, as plain arrays advanced in one loop per lane: one lane toward fixed
    // ends, one toward the player (whose ends move with the player). A lane packs its flights from
    // entry 0 in no particular order, each entry worked out on its own, so that a frame's step is a
    // loop over whole groups of kGroup entries with no entry to skip (the padding past the last
    // group's flights is worked out and never read). Places are the pool's bundle numbers.
    struct Flights final : PlaceHolder {
        static constexpr int kGroup = 8;
        static constexpr int kCount = (kPoolSize + kGroup - 1) / kGroup * kGroup;
        static constexpr int kFixed = 0, kToPlayer = 1, kNotFlying = -1;
        struct Lane {
            alignas(32) float t[kCount] = {};
            alignas(32) float startX[kCount] = {}, startY[kCount] = {}, startZ[kCount] = {};
            alignas(32) float midX[kCount] = {}, midY[kCount] = {}, midZ[kCount] = {};
            alignas(32) float endX[kCount] = {}, endY[kCount] = {}, endZ[kCount] = {};
            alignas(32) float atX[kCount] = {}, atY[kCount] = {}, atZ[kCount] = {};        // where it is now
            alignas(32) float lastX[kCount] = {}, lastY[kCount] = {}, lastZ[kCount] = {};  // in the previous frame
            alignas(32) float fwdX[kCount] = {}, fwdY[kCount] = {}, fwdZ[kCount] = {};     // facing along the way flown
            alignas(32) std::int32_t turned[kCount] = {};  // 0 or 1: the facing holds one
            int bundle[kCount] = {};                      // the bundle each entry flies
            int count = 0;

            // One frame of every flight: `step` of progress; with kFollow, the ends follow `player`.
            template <bool kFollow>
            void Advance(float step, Vec3 player);
            template <bool kFollow>
            void StepOne(int i, float step, Vec3 player);
            // Entry `to` takes entry `from`'s values.
            void Copy(int to, const Lane& source, int from);
        };
        struct Where {
            int lane = kNotFlying;
            int entry = 0;
        };
        Lane lanes[2];
        Where where[kCount];
        CashFlight idle[kCount];  // a bundle not in the air: its last flight as it ended, or its rest
        GameObject* bundle[kCount] = {};
        // 1 while the bundle's object has its place's last move still to take (GameObject::Follow):
        // telling it of the next changes nothing, so a frame nobody looks at the bundles in
        // leaves their objects alone.
        std::uint8_t untaken[kCount] = {};
        int flyingCount = 0;
        // sin and cos of each whole degree, for the arcs' tops
        float cosOfDegree[360] = {}, sinOfDegree[360] = {};

        // Puts `b` in the air on `lane` (or moves it there), its entry's values to be filled in.
        int Enter(int b, int lane);
        // Takes `b` out of the air.
        void Leave(int b);
        bool Flying(int b) const { return where[b].lane != kNotFlying; }
        Vec3 PositionOf(std::uint32_t place) const override;
        bool ForwardOf(std::uint32_t place, Vec3& forward) const override;
    } flights_;
    bool poolWarned_ = false;
};

}  // namespace orc

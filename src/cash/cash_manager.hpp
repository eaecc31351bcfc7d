#pragma once
// Owns the fixed pool of flying cash bundles and hands them out in turn. Every movement of money
// drawn in the world is one of these. The pool is built at the first frame and never grows or
// shrinks: when more than 70 bundles are needed at once, the oldest flight restarts as the new one.
#include <string>
#include <vector>

#include "platform/behaviour.hpp"

namespace orc {

class Cash;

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

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BuildPool();
    bool poolWarned_ = false;
};

}  // namespace orc

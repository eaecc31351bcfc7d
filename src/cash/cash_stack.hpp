#pragma once
// A fixed column of pre-placed bundle objects holding an amount of money: the start pile, a
// table's stack and a seat's stack. Index i of `cashes` is the i-th slot to fill; the first
// CashIndex bundles are shown and the rest hidden. A bundle taken carries an equal share of what
// is left, so the last one empties the stack exactly.
#include <vector>

#include "platform/math.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class Behaviour;
class GameObject;

// Receives one taken bundle: its value and the position it leaves from. The stack calls it
// exactly once per take, before the take returns.
using CashAction = SmallFn<void(float amount, Vec3 startPos)>;

struct CashStack {
    std::vector<GameObject*> cashes;  // the bundle slots, bottom first; the length is the capacity
    int CashIndex = 0;                // bundles shown
    float CashAmount = 0;             // money held by the shown bundles

    int Capacity() const { return static_cast<int>(cashes.size()); }
    // Shows bundle CashIndex and counts it, while the stack has room.
    void ShowNextBundle();
    void HideAllBundles();
    // Takes the top bundle: lowers CashAmount by its share, hides it and hands the share and the
    // bundle's position to `action`. A stack with money but no bundle shown (a remainder below
    // one bundle's worth, or no slot at all) hands over the whole remainder at `fallbackPos`.
    void TakeTopBundle(CashAction& action, Vec3 fallbackPos);
    // Float arithmetic can leave bundles counted after the money is gone.
    void ClearBundlesIfEmpty();
    // Where a bundle flying to this stack lands: the first slot, or `fallbackPos` without one.
    Vec3 LandingPosition(Vec3 fallbackPos) const;
};

// The stack on a table or a seat that customers pay into. On screen, a payment flies in as
// bundles of 10 each; off screen it lands at once.
struct SeatCashStack : CashStack {
    float TempCashAmount = 0;  // paid, still flying; bookkeeping only, may go below zero

    // One bundle lands: worth exactly 10, shown while the stack has room.
    void AddTempCashToCash();

protected:
    // A customer at `payerPos` pays `amount` into this stack, owned by `owner` (whose delayed
    // calls land the flying bundles). Also counts the amount into the earnings rate.
    void PayIn(Behaviour& owner, bool onScreen, int amount, Vec3 payerPos, Vec3 fallbackPos);
};

}  // namespace orc

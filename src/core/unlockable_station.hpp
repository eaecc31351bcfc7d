#pragma once
// The unlock-by-paying pattern, written once for every purchasable station: item sources, makers,
// dining tables, the bar and staff hiring zones derive from this.
//
// The station keeps a pointer to its UnlockPriceData entry inside its area's saved record, so a
// payment changes the record directly and is written with the area's next save. The station is
// unlocked exactly when paidAmount >= unlockPrice. While locked, the zone shows "$" and the
// remaining price, the fill bar shows paid / price, and the zone is shown only when the tutorial
// step is above showUnlockAfterTutIndex and every dependency is unlocked.
#include <vector>

#include "core/save_records.hpp"
#include "platform/behaviour.hpp"
#include "platform/tweens.hpp"

namespace orc {

class Text;
class Image;

class UnlockableStation : public Behaviour {
public:
    bool Unlocked = false;                   // bought
    int showUnlockAfterTutIndex = 4;         // the zone may show only while the tutorial step is above this
    std::vector<UnlockableStation*> dependentToUnlock;  // must all be unlocked before the zone shows
    std::vector<Action> OnUnlockActList;     // run in order when the station becomes unlocked

    GameObject* unlockTrig = nullptr;  // the unlock zone
    Text* unlockTxt = nullptr;         // its price label
    Image* unlockBar = nullptr;        // its fill bar, 0..1

    // Runs every non-empty entry of OnUnlockActList in list order.
    void OnUnlcok();
    // Makes the room waiting for dependentToUnlock takes, here and in each dependency's
    // OnUnlockActList (once the dependencies are known, before the first frame): a purchase in
    // play that starts the wait grows no list.
    void MakeRoomForDependencies();
    // Shows the zone once no dependency is locked any more, if the tutorial gate is passed.
    void RecheckUnlockDependency();

    // The entry in the area's record this station pays into (null before its load).
    UnlockPriceData* UnlockData() const { return unlockData_; }
    bool IsPaid() const { return unlockData_ && unlockData_->paidAmount >= unlockData_->unlockPrice; }
    // The completing payment was made (or the station was loaded bought): the unlock sequence
    // is playing or done.
    bool UnlockStarted() const { return unlockStarted_; }
    int CashToUnlock() const { return unlockData_ ? unlockData_->unlockPrice - unlockData_->paidAmount : 0; }

    // Pays `amount` toward the price. A station with no record entry yet logs it and takes
    // nothing; the payment that completes the price runs OnPaidInFull once (the station tells the
    // tutorial, then plays its unlock sequence); the others tween the fill bar.
    void PayCash(int amount);

    // The tutorial step this station reads (the tutorial's, or its first step when there is none).
    static int TutorialIndex();
    // The position of the point nearest to `from` (the earliest among equals); `from` itself when
    // there is none. Stations push the player to their nearest target point after a purchase.
    static Vec3 NearestPosition(const std::vector<GameObject*>& points, Vec3 from);

protected:
    // What the station is, for its log lines ("Maker", "Dining table", ...).
    virtual const char* StationKind() const { return "Station"; }
    // The payment that completed the price was made: the station reports it, then plays its
    // unlock sequence. A station without one only fills its bar.
    virtual void OnPaidInFull() { TweenFill(); }

    // A new entry starts a new purchase.
    void SetUnlockData(UnlockPriceData* data) {
        unlockData_ = data;
        unlockStarted_ = false;
    }
    bool GatePassed() const { return TutorialIndex() > showUnlockAfterTutIndex; }
    bool AnyDependencyLocked() const;
    // Label "$" + remaining price, fill = paid / price.
    void ShowPriceAndFill();
    // The locked branch of a load: when the gate is passed, registers RecheckUnlockDependency on
    // every dependency still locked; the zone shows only when the gate is passed and none is.
    void ShowZoneAtLoad();
    // Puts RecheckUnlockDependency into the unlock actions of every dependency still locked, once
    // per dependency: the zone then shows when the last one unlocks. A refresh needs this as much
    // as a load does: a station whose gate was not yet passed at load (a later stage of the
    // tutorial) would otherwise never show when its dependency is bought in the same session.
    void WaitForLockedDependencies();
    void SetZoneActive(bool on);
    // One payment: adds to paidAmount, rewrites the label, stops the running fill tween. Returns
    // true when the price is now paid in full. The caller then tweens the fill (TweenFill).
    bool AddPayment(int amount);
    // Tweens the fill bar to paid / price over 0.3 s; `onFilled` runs when it ends.
    void TweenFill(Action onFilled = {});
    // PayCash's paying part: AddPayment, and TweenFill while the price is not met. True exactly
    // once, for the payment that completes the price; the caller then reports the purchase and
    // starts TweenFill with its unlock sequence. A payment made while that sequence plays (the
    // player still stands in the shrinking zone) is kept in the record and plays nothing again.
    bool PayTowardUnlock(int amount);
    // The tutorial's refresh of a station already loaded: a bought one's zone goes away; a locked
    // one shows its price and fill, runs `hideModel`, and shows its zone if the gate is passed and
    // no dependency is locked. A station no record entry names stays as the scene placed it.
    void RefreshUnlockZone(Action hideModel = {});
    // A station loaded bought takes no further payment as the completing one.
    void MarkUnlockStarted() { unlockStarted_ = true; }
    // The unlock sequence's growth: the zone shrinks away and `model` grows in, both over 0.5 s;
    // `onGrown` runs when the model has grown (after the same time when there is no model).
    void TweenUnlockGrowth(GameObject* model, Action onGrown);

private:
    UnlockPriceData* unlockData_ = nullptr;
    TweenHandle fillTween_;
    bool unlockStarted_ = false;  // the completing payment was made
    std::vector<const UnlockableStation*> waitingOn_;  // dependencies that recheck this station on unlock
};

}  // namespace orc

#include "dining/dining_table.hpp"

#include "core/analytics_sender.hpp"
#include "core/game_manager.hpp"
#include "core/tutorial_step.hpp"
#include "dining/chair.hpp"
#include "dining/dining_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
// The first table's customer comes from the tutorial, not from the spawn cycle.
constexpr int kTutorialTableId = 1;
}  // namespace

bool DiningTable::AvailTable() const {
    // A locked table reports 0 free seats, so this test rejects it too. With four seats, a locked
    // table gives 0 and one with a single customer gives 3; neither equals 4.
    if (AvailChairsCount() != static_cast<int>(chairs.size())) return false;
    if (!seperateForEachChair) return CashAmount <= 0;
    for (const Chair* c : chairs) {
        if (c && (c->IsUsing || c->CashAmount > 0)) return false;
    }
    return true;
}

void DiningTable::SetModelShown(bool shown) {
    if (!itemToAnim) return;
    itemToAnim->SetLocalScale(shown ? Vec3::One() : Vec3::Zero());
    itemToAnim->SetActive(shown);
}

void DiningTable::LoadStart(UnlockPriceData& unlockData) {
    SetUnlockData(&unlockData);
    if (!IsPaid()) {
        ShowPriceAndFill();
        SetModelShown(false);
        ShowZoneAtLoad();
        return;
    }
    MarkUnlockStarted();
    SetZoneActive(false);
    SetModelShown(true);
    Unlocked = true;
    DiningManager::TablesUnlocked += 1;
    OnUnlcok();
}

void DiningTable::LoadStart() {
    // A table no record entry names cannot keep a payment; it stays as the scene placed it.
    if (!UnlockData()) return;
    if (!IsPaid()) {
        ShowPriceAndFill();
        WaitForLockedDependencies();
        RecheckUnlockDependency();
        return;
    }
    SetZoneActive(false);
    SetModelShown(true);
    Unlocked = true;
    OnUnlcok();
}

Vec3 DiningTable::NearestPosToPlayer(Vec3 playerPos) const { return NearestPosition(playerTargetPoints, playerPos); }

void DiningTable::OnPaidInFull() {
    const int id = UnlockData()->id;
    if (id == 2) TutorialStep::Report(TutSteps::DiningTable2Bought);
    else if (id == kTutorialTableId) TutorialStep::Report(TutSteps::DiningTable1Bought);
    // UnlockSequence waits for the fill tween's callback. Until UnlockDone runs, Unlocked stays
    // false and the table offers no seats.
    TweenFill([this] { UnlockSequence(); });
}

void DiningTable::UnlockSequence() {
    if (PlayerController* player = PlayerController::inst)
        player->MoveOnPos(NearestPosToPlayer(player->gameObject->Position()));
    if (itemToAnim) itemToAnim->SetActive(true);
    TweenUnlockGrowth(itemToAnim, [this] { UnlockDone(); });
    ReportDesignEvent(UnlockEventName());
}

void DiningTable::UnlockDone() {
    ChairsUsed = 0;
    // Set before customers are started: AvailChairsCount returns 0 while this is false, so a
    // search for seats made earlier would find none here.
    Unlocked = true;
    OnUnlcok();
    DiningManager::TablesUnlocked += 1;
    const UnlockPriceData* data = UnlockData();
    if (data && data->id != kTutorialTableId) {
        if (DiningManager* dining = GameManager::DiningManager()) dining->StartCustomersInUnlock();
    }
}

EventName DiningTable::UnlockEventName() const {
    return EventName("Map1:Dining:UnlockTable:", UnlockData() ? UnlockData()->id : 0);
}

}  // namespace orc

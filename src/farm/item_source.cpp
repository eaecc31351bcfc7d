#include "farm/item_source.hpp"

#include <algorithm>

#include "core/analytics_sender.hpp"
#include "core/game_manager.hpp"
#include "core/tutorial_step.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
constexpr float kSpotScaleTime = 0.15f;
constexpr float kRegrowFirst = 1.0f;
constexpr float kRegrowEvery = 1.0f;
// The stock a source counts on load and on unlock, whatever its number of spots.
constexpr int kStartStock = 3;
// Every spot is ready at once after an unlock.
constexpr float kLongAgo = -1000.0f;
}  // namespace

void ItemSource::LoadStart(UnlockPriceData& unlockPriceDat) {
    SetUnlockData(&unlockPriceDat);
    // Room for what becoming ready fills, so that buying the source in play grows nothing.
    lastPickedTime.reserve(pickedItems.size());
    spotTweens_.reserve(pickedItems.size());
    if (!IsPaid()) {
        ShowPriceAndFill();
        SetModelScale(0);
        SetSpotsActive(false);
        ShowZoneAtLoad();
        return;
    }
    MarkUnlockStarted();
    SetZoneActive(false);
    SetModelScale(1);
    BecomeReady();
    OnUnlcok();
}

void ItemSource::LoadStart() {
    RefreshUnlockZone([this] {
        SetModelScale(0);
        SetSpotsActive(false);
    });
}

// Just the first apple and the first grape source are tutorial steps; other purchases go directly
// to the fill.
void ItemSource::OnPaidInFull() {
    if (itemName() == ItemName::Apple && id == 1) TutorialStep::Report(TutSteps::AppleSource1Bought);
    else if (itemName() == ItemName::Grape && id == 1) TutorialStep::Report(TutSteps::GrapeSource1Bought);
    TweenFill([this] { UnlockStage1(); });
}

void ItemSource::UnlockStage1() {
    if (PlayerController* player = PlayerController::inst)
        player->MoveOnPos(NearestPosToPlayer(player->gameObject->Position()));
    TweenUnlockGrowth(itemToAnim, [this] { UnlockStage2(); });
    ReportDesignEvent(UnlockEventName());
}

void ItemSource::UnlockStage2() {
    // The source must be unlocked and stocked before the workers are offered work, because
    // GetItemSource passes over one that is not.
    BecomeReady();
    if (orc::FarmManager* farm = GameManager::FarmManager()) farm->AssignWorkToWorkers();
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->CalculateItemsCanOrder();
    OnUnlcok();
}

void ItemSource::BecomeReady() {
    // Matching the number of spots is what lets SendItem give at all, as it refuses while the
    // sizes differ.
    lastPickedTime.assign(pickedItems.size(), kLongAgo);
    // A handle per spot now rather than at the first pick.
    if (spotTweens_.size() < pickedItems.size()) spotTweens_.resize(pickedItems.size());
    SetSpotsActive(true);
    StockCount = kStartStock;
    Unlocked = true;
    // A second load of a paid source comes through here again; cancelling first keeps a single
    // regrow timer running.
    CancelInvoke("CheckForResetItems");
    InvokeRepeating("CheckForResetItems", kRegrowFirst, kRegrowEvery, [this] { CheckForResetItems(); });
}

bool ItemSource::SendItem() {
    const int spots = static_cast<int>(pickedItems.size());
    // Spot times exist only once the source gives items.
    if (spots == 0 || lastPickedTime.size() != pickedItems.size()) return false;
    if (lastPickIndex >= spots || lastPickIndex < 0) lastPickIndex = 0;
    const auto i = static_cast<std::size_t>(lastPickIndex);
    const auto now = static_cast<float>(world->time.time);
    // Only the next spot in turn is asked, even if another is ready. With a gap of 1.5, a spot
    // emptied at 10.0 refuses at 11.4 and gives at 11.5.
    if (now < lastPickedTime[i] + itemResetGap) return false;
    StockCount = std::clamp(StockCount - 1, 0, spots);
    ScaleSpot(i, 0);
    lastPickedTime[i] = now;
    ++lastPickIndex;
    if (anim) anim->SetBool("Baking", true);
    return true;
}

void ItemSource::CheckForResetItems() {
    if (!Unlocked) return;
    const int spots = static_cast<int>(pickedItems.size());
    const auto now = static_cast<float>(world->time.time);
    if (StockCount < spots) {
        for (std::size_t i = 0; i < pickedItems.size() && i < lastPickedTime.size(); ++i) {
            // The scale test keeps a spot that has begun to grow, or was never emptied, from being
            // counted again on a later step.
            if (now >= lastPickedTime[i] + itemResetGap && pickedItems[i] && pickedItems[i]->LocalScale().x <= 0) {
                StockCount = std::min(StockCount + 1, spots);
                ScaleSpot(i, 1);
            }
        }
    }
    // The flag goes off when the count is full: with three spots, one item taken leaves 2, and its
    // regrowth brings back 3.
    if (StockCount >= spots && anim) anim->SetBool("Baking", false);
}

Vec3 ItemSource::NearestPosToPlayer(Vec3 playerPos) const { return NearestPosition(playerTargetPoints, playerPos); }

EventName ItemSource::UnlockEventName() const {
    int recordId = UnlockData() ? UnlockData()->id : id;
    return EventName("Map1:Farm:UnlockSource:", ToString(itemName()), ":", recordId);
}

void ItemSource::SetSpotsActive(bool on) {
    for (GameObject* spot : pickedItems) {
        if (spot) spot->SetActive(on);
    }
}

void ItemSource::SetModelScale(float s) {
    if (itemToAnim) itemToAnim->SetLocalScale(Vec3::One() * s);
}

// The index must lie within pickedItems; it is not checked here.
void ItemSource::ScaleSpot(std::size_t i, float to) {
    if (!pickedItems[i]) return;
    if (spotTweens_.size() < pickedItems.size()) spotTweens_.resize(pickedItems.size());
    // Without this, a shrink still running would fight the new growth over the same scale.
    spotTweens_[i].Kill();
    spotTweens_[i] = world->GetTweens().Scale(pickedItems[i], Vec3::One() * to, kSpotScaleTime);
}

}  // namespace orc

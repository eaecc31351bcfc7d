#include "staff/unlock_npc.hpp"

#include <string>

#include "core/analytics_sender.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"
#include "staff/staff_roster.hpp"

namespace orc {
namespace {
constexpr float kZoneShrinkTime = 0.5f;
}  // namespace

void UnlockNPC::LoadStart(UnlockPriceData& unlockData) {
    SetUnlockData(&unlockData);
    if (!IsPaid()) {
        ShowPriceAndFill();
        ShowZoneAtLoad();
        return;
    }
    MarkUnlockStarted();
    SetZoneActive(false);
    Unlocked = true;
    // These actions run on a fresh hire and again on each later load of a paid zone. The hire
    // itself, the camera move and the design event belong to HiringSequence alone.
    OnUnlcok();
}

void UnlockNPC::LoadStart() { RefreshUnlockZone(); }

void UnlockNPC::OnPaidInFull() {
    GrantHireLevels();
    TweenFill([this] { HiringSequence(); });
}

void UnlockNPC::GrantHireLevels() {
    // The levels come with the payment, in the save of its frame: the hire that follows the fill
    // only shows it, and a kill before it must not leave a member paid for at level 0.
    if (roster && UnlockData()) roster->GrantHireLevels(UnlockData()->id);
}

void UnlockNPC::HiringSequence() {
    if (PlayerController* player = PlayerController::inst)
        player->MoveOnPos(NearestPosToPlayer(player->gameObject->Position()));
    // The zone stays active at scale 0.
    if (unlockTrig) world->GetTweens().Scale(unlockTrig, Vec3::Zero(), kZoneShrinkTime);
    // Set before OnUnlcok, as in LoadStart, so that whatever runs there finds the zone already
    // unlocked.
    Unlocked = true;
    OnUnlcok();
    HireByKind();
    ReportDesignEvent(UnlockEventName());
    // The staff panels' rows are rebuilt here once the staff upgrade panels exist.
}

void UnlockNPC::HireByKind() {
    const int id = UnlockData() ? UnlockData()->id : 0;
    if (!roster) {
        LogError("No staff roster to hire from=> {} {}", id, gameObject->name);
        return;
    }
    roster->HireAtZone(id);
}

EventName UnlockNPC::UnlockEventName() const { return EventName("Map1:Labour:", ToString(npcType), ":Unlock"); }

}  // namespace orc

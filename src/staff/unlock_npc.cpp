#include "staff/unlock_npc.hpp"

#include <string>

#include "core/analytics_sender.hpp"
#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/tutorial_step.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "farm/worker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
constexpr float kZoneShrinkTime = 0.5f;
constexpr float kCameraFocusTime = 1.5f;

std::string_view KindName(NpcType t) {
    switch (t) {
        case NpcType::Waiter: return "Waiter";
        case NpcType::Worker: return "Worker";
        case NpcType::Supervisor: return "Supervisor";
    }
    return "Unknown";
}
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
    const int id = UnlockData() ? UnlockData()->id : 0;
    switch (npcType) {
        case NpcType::Worker:
            if (orc::FarmManager* farm = GameManager::FarmManager()) farm->GrantHireLevels(id);
            break;
        case NpcType::Waiter:
            if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->GrantHireLevels(id);
            break;
        case NpcType::Supervisor:
            if (orc::DiningManager* dining = GameManager::DiningManager()) dining->GrantSupervisorLevels();
            break;
    }
}

void UnlockNPC::HiringSequence() {
    if (PlayerController* player = PlayerController::inst)
        player->MoveOnPos(NearestPosToPlayer(player->gameObject->Position()));
    // The zone stays active at scale 0.
    if (unlockTrig) world->GetTweens().Scale(unlockTrig, Vec3::Zero(), kZoneShrinkTime);
    Unlocked = true;
    OnUnlcok();
    HireByKind();
    ReportDesignEvent(UnlockEventName());
    // The staff panels' rows are rebuilt here once the staff upgrade panels exist.
}

void UnlockNPC::HireByKind() {
    const int id = UnlockData() ? UnlockData()->id : 0;
    switch (npcType) {
        case NpcType::Worker: {
            orc::FarmManager* farm = GameManager::FarmManager();
            if (!farm) {
                LogError("No farm manager to hire a worker=> {} {}", id, gameObject->name);
                return;
            }
            farm->UnlockWorker(id);
            if (Hud::inst) Hud::inst->MapStaffRows();
            if (id == 1) TutorialStep::Report(TutSteps::FarmWorker1Hired);
            if (CameraRig* rig = GameManager::camFollow; rig && farm->GetWorkerCount() > 0)
                rig->MoveOnOtherTarget(farm->GetWorkerByIndex(0)->gameObject, kCameraFocusTime);
            break;
        }
        case NpcType::Waiter: {
            orc::KitchenManager* kitchen = GameManager::KitchenManager();
            if (!kitchen) {
                LogError("No kitchen manager to hire a waiter=> {} {}", id, gameObject->name);
                return;
            }
            kitchen->UnlockWaiter(id);
            if (Hud::inst) Hud::inst->MapStaffRows();
            if (CameraRig* rig = GameManager::camFollow; rig && kitchen->GetWaiterCount() > 0)
                rig->MoveOnOtherTarget(kitchen->GetWaiterByIndex(0)->gameObject, kCameraFocusTime);
            break;
        }
        case NpcType::Supervisor: {
            orc::DiningManager* dining = GameManager::DiningManager();
            if (!dining) {
                LogError("No dining manager to hire the supervisor=> {} {}", id, gameObject->name);
                return;
            }
            // No camera visit: the supervisor starts where the player already looks.
            dining->UnlockSupervisor();
            break;
        }
    }
}

std::string UnlockNPC::UnlockEventName() const { return "Map1:Labour:" + std::string(KindName(npcType)) + ":Unlock"; }

}  // namespace orc

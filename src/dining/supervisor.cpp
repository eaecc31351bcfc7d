#include "dining/supervisor.hpp"

#include "cash/cash_manager.hpp"
#include "core/game_manager.hpp"
#include "core/wallet.hpp"
#include "dining/chair.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "staff/staff_roster.hpp"

namespace orc {
namespace {
constexpr Vec3 kAboveSupervisor{0, 0.75f, 0};
constexpr float kNearRest = 1.0f;  // metres: closer than this to the rest point it does not walk
}  // namespace

void Supervisor::Join(StaffRoster& r, int id, float speed, int cap, bool restored) {
    roster = &r;
    Id = id;
    StartLoading(r.spawnPoint, speed, cap, restored ? kFirstCheckAfterLoad : kFirstCheckAfterHire);
}

void Supervisor::StartLoading(GameObject* spawnPoint, float speed, int cap, float startGap) {
    restPoint = spawnPoint;
    if (spawnPoint) {
        gameObject->SetPosition(spawnPoint->Position());
        gameObject->SetForward(spawnPoint->Forward());
    }
    SetSpeed(speed, false);
    SetCap(cap, false);
    ControllerEnabled = true;
    MarkProgress();
    ScheduleChecks(startGap);
}

void Supervisor::SetCap(int currCap, bool show) {
    cashCapacity = currCap;
    if (show) ShowLevelUp(false);
}

void Supervisor::ScheduleChecks(float first) {
    // Cancelling first leaves a single repeating check; otherwise each return to rest would add
    // one more.
    CancelInvoke("CheckForWork");
    InvokeRepeating("CheckForWork", first, kCheckEvery, [this] { CheckForWork(); });
}

void Supervisor::OnStuck() {
    // A walk whose path never came (or failed) leaves the supervisor standing in a walking state
    // with nothing to end it; it goes back to its checks, keeping what it carries.
    LogWarning("Resetting supervisor state=> {}", gameObject->name);
    ChangeState(WorkerState::Free);
    CheckForWork();
}

void Supervisor::DecideNewTask() {
    switch (WorkState) {
        case WorkerState::GoingForItem:
            DoAnimBoolean("Calculate", true);
            PickingNow();
            break;
        case WorkerState::GoingToDrop:
            DroppingNow();
            break;
        case WorkerState::Free:
        case WorkerState::PickingItems:
        case WorkerState::Droping:
        case WorkerState::GoingOnRest:
            LogError("Not implemented=> {}", gameObject->name);
            break;
        default:
            LogError("Unknown state=> {}", gameObject->name);
            break;
    }
}

void Supervisor::FindCash() {
    chairsHaveCash.clear();
    if (const DiningManager* dining = GameManager::DiningManager()) dining->TablesHaveCash(chairsHaveCash);
}

void Supervisor::CheckForWork() {
    if (WorkState != WorkerState::Free && WorkState != WorkerState::GoingOnRest) return;
    CancelInvoke("CheckForWork");
    EndTask();  // a new round
    FindCash();
    if (chairsHaveCash.empty()) {
        if (pickedCash > 0) GoForDrop();
        else SendOnRest();
        return;
    }
    GoToNearestCash();
}

// Looks for the next seat once the present one is empty and there is room for more. It has no
// state test like the one in CheckForWork, because WorkState is still GoingForItem at this point.
void Supervisor::CheckForCash() {
    FindCash();
    if (chairsHaveCash.empty()) {
        if (pickedCash > 0) {
            CancelInvoke("CheckForWork");
            GoForDrop();
        } else {
            SendOnRest();
        }
        return;
    }
    CancelInvoke("CheckForWork");
    GoToNearestCash();
}

void Supervisor::GoToNearestCash() {
    const Vec3 here = gameObject->Position();
    Chair* nearest = nullptr;
    // Means nothing until nearest is set; the first non-null seat is accepted at any distance.
    float best = 0;
    for (Chair* c : chairsHaveCash) {
        if (!c) continue;
        const float d = Vec3::Distance(c->gameObject->Position(), here);
        if (!nearest || d < best) {  // strictly nearer: the earlier seat wins a tie
            nearest = c;
            best = d;
        }
    }
    if (!nearest) {
        SendOnRest();
        return;
    }
    TargetChair = nearest;
    ChangeState(WorkerState::GoingForItem);
    TargetPos = nearest->DropPoint(gameObject);
    CalculateAiPath(true);
}

void Supervisor::PickingNow() {
    Chair* seat = TargetChair;
    auto take = [this](auto& stack) {
        stack.SendCash([this](float amount, Vec3 from) { PickCash(amount, from); });
        task_.After("PickingNow", pickGap, [this] { PickingNow(); });
    };
    if (seat && seat->isChair) {
        Table* table = seat->myTable;
        if (table && table->HaveCash() && pickedCash < static_cast<float>(cashCapacity)) {
            take(*table);
            return;
        }
    } else if (seat && seat->CashAmount > 0 && pickedCash < static_cast<float>(cashCapacity)) {
        take(*seat);
        return;
    }
    DoAnimBoolean("Calculate", false);
    if (pickedCash < static_cast<float>(cashCapacity)) CheckForCash();
    else GoForDrop();
}

void Supervisor::PickCash(float amount, Vec3 from) {
    pickedCash += amount;
    MarkProgress();
    if (CashManager::inst) CashManager::inst->SendCash(from, gameObject->Position() + kAboveSupervisor, false);
}

void Supervisor::GoForDrop() {
    ChangeState(WorkerState::GoingToDrop);
    if (!restPoint) {
        DroppingNow();
        return;
    }
    TargetPos = restPoint->Position();
    if (Vec3::Distance(gameObject->Position(), TargetPos) < kNearRest) {
        StandStill();
        DroppingNow();  // already there: no walk would end to call it
        return;
    }
    CalculateAiPath();
}

void Supervisor::DroppingNow() {
    // What it carries goes to the wallet whole, then it rests and looks for work again.
    if (pickedCash > 0) {
        if (Wallet::inst) Wallet::inst->AddCurrency(pickedCash, "Currency_1");
        if (GameManager::inst) GameManager::inst->tally.SupervisorDropped(pickedCash);
        // Cleared after the wallet and the tally have read it, so a repeated call pays nothing in
        // twice.
        pickedCash = 0;
    }
    SendOnRest();
}

void Supervisor::SendOnRest() {
    ChangeState(WorkerState::GoingOnRest);
    EndTask();  // the round is over
    ScheduleChecks(kCheckEvery);
    if (!restPoint || Vec3::Distance(gameObject->Position(), restPoint->Position()) <= kNearRest) {
        StandStill();
        return;
    }
    TargetPos = restPoint->Position();
    CalculateAiPath();
}

}  // namespace orc

#include "ui/worker_locked_ui.hpp"

#include <string>

#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/wallet.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/widgets.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/upgrade_offer.hpp"

namespace orc {
namespace {
template <class T>
T* At(std::vector<T*>& list, int id) {
    const auto i = static_cast<std::size_t>(id - 1);
    return id >= 1 && i < list.size() ? list[i] : nullptr;
}

int LevelAt(const Array<std::int32_t>& levels, int id) {
    const auto i = static_cast<std::size_t>(id - 1);
    return id >= 1 && levels && i < levels->size() ? (*levels)[i] : 0;
}
}  // namespace

void WorkerLockedUI::SetUI(int id, bool worker, std::string_view name, std::string_view charSp, int price) {
    Id = id;
    isworker = worker;
    unlockPrice = price;
    if (charIcon) charIcon->sprite.assign(charSp.data(), charSp.size());
    if (nameTxt) nameTxt->SetText(std::string(name) + " " + std::to_string(id + 1));
    if (priceTxt) priceTxt->SetText(UpgradeOffer::PriceLabel(unlockPrice));
}

UnlockPriceData* WorkerLockedUI::Entry() const {
    ObjectArray<UnlockPriceData>* entries = nullptr;
    if (isworker) {
        if (FarmManager* farm = GameManager::FarmManager()) entries = &farm->GetInventoryData().workersUnlock;
    } else if (KitchenManager* kitchen = GameManager::KitchenManager()) {
        entries = &kitchen->GetKitchenData().workersUnlock;
    }
    const auto i = static_cast<std::size_t>(Id - 1);
    if (!entries || !*entries || Id < 1 || i >= (*entries)->size() || !(**entries)[i]) return nullptr;
    return &*(**entries)[i];
}

UnlockNPC* WorkerLockedUI::Zone() const {
    if (isworker) {
        FarmManager* farm = GameManager::FarmManager();
        return farm ? At(farm->workersUnlocks, Id) : nullptr;
    }
    KitchenManager* kitchen = GameManager::KitchenManager();
    return kitchen ? At(kitchen->waitersUnlocks, Id) : nullptr;
}

bool WorkerLockedUI::Hired() const {
    const UnlockPriceData* entry = Entry();
    if (entry && entry->paidAmount >= entry->unlockPrice) return true;
    if (isworker) {
        FarmManager* farm = GameManager::FarmManager();
        return farm && LevelAt(farm->GetInventoryData().laboursSpeedLvl, Id) > 0;
    }
    KitchenManager* kitchen = GameManager::KitchenManager();
    return kitchen && LevelAt(kitchen->GetKitchenData().waitersSpeedLvl, Id) > 0;
}

void WorkerLockedUI::UI_UnlockWorkerBtn() {
    if (Wallet::Amount() < unlockPrice) return;
    UnlockPriceData* entry = Entry();
    if (!entry) {
        LogWarning("no such staff member to hire=> {} {}", isworker ? "worker" : "waiter", Id);
        return;
    }
    if (Hired()) {
        LogWarning("staff member already hired=> {} {}", isworker ? "worker" : "waiter", Id);
        return;
    }
    if (unlockBtn) unlockBtn->interactable = false;
    UpgradeOffer::Spend(unlockPrice);
    // Paid in full in the record and completed at its zone, as a load finds a hired member.
    entry->paidAmount = entry->unlockPrice;
    if (UnlockNPC* zone = Zone()) zone->LoadStart(*entry);
    if (isworker) GameManager::FarmManager()->UnlockWorker(Id);
    else GameManager::KitchenManager()->UnlockWaiter(Id);
    if (Hud::inst) Hud::inst->MapStaffRows();
}

}  // namespace orc

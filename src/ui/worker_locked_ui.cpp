#include "ui/worker_locked_ui.hpp"

#include <string>

#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/wallet.hpp"
#include "platform/log.hpp"
#include "platform/widgets.hpp"
#include "staff/staff_roster.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/upgrade_offer.hpp"

namespace orc {

void WorkerLockedUI::SetUI(int id, bool worker, std::string_view name, std::string_view charSp, int price) {
    Id = id;
    isworker = worker;
    unlockPrice = price;
    if (charIcon) charIcon->sprite.assign(charSp.data(), charSp.size());
    if (nameTxt) nameTxt->SetText(std::string(name) + " " + std::to_string(id + 1));
    if (priceTxt) priceTxt->SetText(UpgradeOffer::PriceLabel(unlockPrice));
}

void WorkerLockedUI::UI_UnlockWorkerBtn() {
    if (Wallet::Amount() < unlockPrice) return;
    StaffRoster* roster = StaffRoster::Find(isworker ? NpcType::Worker : NpcType::Waiter);
    UnlockPriceData* entry = roster ? roster->Entry(Id) : nullptr;
    if (!entry) {
        LogWarning("no such staff member to hire=> {} {}", isworker ? "worker" : "waiter", Id);
        return;
    }
    if (roster->Hired(Id)) {
        LogWarning("staff member already hired=> {} {}", isworker ? "worker" : "waiter", Id);
        return;
    }
    if (unlockBtn) unlockBtn->interactable = false;
    UpgradeOffer::Spend(unlockPrice);
    // Paid in full in the record and completed at its zone, as a load finds a hired member.
    entry->paidAmount = entry->unlockPrice;
    if (UnlockNPC* zone = roster->Zone(Id)) zone->LoadStart(*entry);
    roster->Hire(Id);
    if (Hud::inst) Hud::inst->MapStaffRows();
}

}  // namespace orc

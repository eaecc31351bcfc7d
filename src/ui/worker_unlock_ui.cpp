#include "ui/worker_unlock_ui.hpp"

#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/rewarded_video.hpp"
#include "platform/game_object.hpp"
#include "staff/staff_roster.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/upgrade_offer.hpp"

namespace orc {
namespace {
// The roster a row's member belongs to: the farm's workers or the kitchen's waiters.
StaffRoster* RosterOf(bool worker) { return StaffRoster::Find(worker ? NpcType::Worker : NpcType::Waiter); }
}  // namespace

void WorkerUnlockUI::SetUI(int id, bool worker, std::string_view charName, std::string_view charSp) {
    // Id and kind must be set before the refreshes below, which use them to find the record and
    // the ladder.
    Id = id;
    isworker = worker;
    if (nameTxt) nameTxt->SetText(std::string(charName) + " " + std::to_string(Id));
    if (charIcon) charIcon->sprite.assign(charSp.data(), charSp.size());
    if (isworker) {
        ShowWorkerSpeedData();
        ShowWorkerCapData();
    } else {
        ShowWaiterSpeedData();
        ShowWaiterCapData();
    }
}

// The kind decides the record and the ladders a line reads (Level, NextRung), so the four
// refreshes share one body.
void WorkerUnlockUI::ShowWorkerSpeedData() { ShowLine(Line::Speed); }
void WorkerUnlockUI::ShowWorkerCapData() { ShowLine(Line::Capacity); }
void WorkerUnlockUI::ShowWaiterSpeedData() { ShowLine(Line::Speed); }
void WorkerUnlockUI::ShowWaiterCapData() { ShowLine(Line::Capacity); }

int WorkerUnlockUI::SpeedLevel() const { return Level(Line::Speed); }
int WorkerUnlockUI::CapLevel() const { return Level(Line::Capacity); }
int WorkerUnlockUI::Level(Line line) const { return LevelOf(Id, isworker, line); }
const WorkerUpgrade* WorkerUnlockUI::NextRung(Line line) const { return NextRungOf(Id, isworker, line); }

int WorkerUnlockUI::LevelOf(int id, bool worker, Line line) {
    const StaffRoster* roster = RosterOf(worker);
    return roster ? roster->Level(id, line == Line::Speed) : 0;
}

const WorkerUpgrade* WorkerUnlockUI::NextRungOf(int id, bool worker, Line line) {
    const int lvl = LevelOf(id, worker, line);
    // A member not hired (level 0) has no level for sale: its first rung comes with the hire.
    if (lvl < 1) return nullptr;
    const StaffRoster* roster = RosterOf(worker);
    const std::vector<WorkerUpgrade>* ladder = roster ? roster->Ladder(id, line == Line::Speed) : nullptr;
    return ladder ? UpgradeOffer::NextRung(*ladder, lvl) : nullptr;
}

void WorkerUnlockUI::ShowLine(Line line) {
    const bool speed = line == Line::Speed;
    const std::vector<Image*>& bars = speed ? speedLvlBars : capLvlBars;
    const Color reached = speed ? lvlupSpeedCol : lvlupCapCol;
    const int lvl = Level(line);
    for (std::size_t j = 0; j < bars.size(); ++j) {
        if (Image* bar = bars[j]) {
            bar->sprite = lvlupBarSp;
            // Image j stands for level j + 1: at level 2 the first two take the reached colour and
            // the rest turn white.
            bar->color = static_cast<int>(j) + 1 <= lvl ? reached : Color::White();
        }
    }
    // Offer replaces the old handler with one that holds the price of this moment, so skipping the
    // redraw after a purchase would leave the old price on the button.
    UpgradeOffer::Offer(speed ? speedUpBtn : capUpBtn, speed ? speedUpTxt : capUpTxt, speed ? speedVideoBtn : capVideoBtn,
                        NextRung(line), [this, line](int price, bool onVideo) { Buy(line, price, onVideo); });
}

void WorkerUnlockUI::UI_NPC_SpeedUp(int LvlupPrice, bool isOnVideo) { Buy(Line::Speed, LvlupPrice, isOnVideo); }
void WorkerUnlockUI::UI_NPC_CapUp(int LvlupPrice, bool isOnVideo) { Buy(Line::Capacity, LvlupPrice, isOnVideo); }

void WorkerUnlockUI::Buy(Line line, int price, bool isOnVideo) {
    Hud::ResetInactivity();
    if (isOnVideo) {
        // A hire while the video plays rebuilds the rows: the reward goes to the member, and
        // whichever row shows it then is refreshed.
        RewardedVideos::Request([id = Id, worker = isworker, line](bool rewarded) {
            // Raise looks for a rung again, since the level may have changed while the video
            // played. Only captured values are used here, never the row that was pressed.
            if (!rewarded || !Raise(id, worker, line)) return;
            PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
            if (!panel) return;
            for (GameObject* row : worker ? panel->unlockedWorkers : panel->unlockedWaiters) {
                WorkerUnlockUI* ui = row ? row->GetComponent<WorkerUnlockUI>() : nullptr;
                if (ui && ui->Id == id && ui->isworker == worker) ui->ShowLine(line);
            }
        });
        return;
    }
    if (!UpgradeOffer::CanPay(price)) return;
    // Money goes out only for a level the ladder holds: a call past the top buys nothing.
    if (!NextRung(line)) return;
    // The level is raised before the redraw, so that ShowLine reads the new level and offers the
    // following rung.
    UpgradeOffer::Spend(price);
    Raise(Id, isworker, line);
    ShowLine(line);
}

bool WorkerUnlockUI::Raise(int id, bool worker, Line line) {
    StaffRoster* roster = RosterOf(worker);
    if (!roster || !NextRungOf(id, worker, line)) return false;
    if (line == Line::Speed) roster->LvlupSpeed(id);
    else roster->LvlupCap(id);
    return true;
}

}  // namespace orc

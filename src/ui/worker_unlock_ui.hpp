#pragma once
// One row of the upgrade panel's staff tab: a hired farm worker or waiter, its name and icon, and
// a speed line and a capacity line, each with a mark per level and a buy button that sells the
// next rung of the member's ladder (a price, a rewarded video, or "MAX"). Levels and ladders are
// its kind's roster's (StaffRoster), and so is buying: the roster applies the level to the member,
// shows it and saves it, as the managers' LvlupCharSpeed and LvlupCharCap do.
//
// The panel rebuilds its rows on every hire, so a row may be gone when a rewarded video answers:
// the reward is granted to the member it was asked for, and the row that shows that member then,
// if any, is refreshed.
#include <string>
#include <string_view>
#include <vector>

#include "core/worker_upgrade.hpp"
#include "platform/behaviour.hpp"
#include "platform/math.hpp"
#include "platform/widgets.hpp"

namespace orc {

class WorkerUnlockUI : public Behaviour {
public:
    std::string lvlupBarSp;  // the picture of a level mark
    Color lvlupSpeedCol = Color::Green();
    Color lvlupCapCol = Color::Green();
    int Id = 0;             // the member's number, from 1
    bool isworker = true;   // a farm worker, or a waiter
    Text* nameTxt = nullptr;
    Image* charIcon = nullptr;
    std::vector<Image*> speedLvlBars;
    Button* speedUpBtn = nullptr;
    Text* speedUpTxt = nullptr;
    GameObject* speedVideoBtn = nullptr;
    std::vector<Image*> capLvlBars;
    Button* capUpBtn = nullptr;
    Text* capUpTxt = nullptr;
    GameObject* capVideoBtn = nullptr;

    // Fills the row for member `id` of the kind: the name reads charName and the number.
    void SetUI(int id, bool worker, std::string_view charName, std::string_view charSp);
    // The buy actions the buttons call: LvlupPrice cash, or (isOnVideo) a rewarded video.
    void UI_NPC_SpeedUp(int LvlupPrice, bool isOnVideo);
    void UI_NPC_CapUp(int LvlupPrice, bool isOnVideo);

    void ShowWorkerSpeedData();
    void ShowWorkerCapData();
    void ShowWaiterSpeedData();
    void ShowWaiterCapData();

    // The member's current level on a line (0 when the record has no such member).
    int SpeedLevel() const;
    int CapLevel() const;

private:
    enum class Line { Speed, Capacity };
    int Level(Line line) const;
    const WorkerUpgrade* NextRung(Line line) const;
    void ShowLine(Line line);
    void Buy(Line line, int price, bool isOnVideo);
    // Raises the member's level through its roster; false when the ladder has no next rung.
    static bool Raise(int id, bool worker, Line line);
    static int LevelOf(int id, bool worker, Line line);
    static const WorkerUpgrade* NextRungOf(int id, bool worker, Line line);
};

}  // namespace orc

#pragma once
// The one scene-wide object through which every other object reaches the three area managers,
// the main camera and the camera rig. It also owns the short level-up effect shown on a staff
// member after an upgrade, the level number that gates upgrade ladders, and the first-launch flag.
#include <string>

#include "core/play_tally.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class Camera;
class CameraRig;
class FarmManager;
class KitchenManager;
class DiningManager;
class Image;

class GameManager : public Behaviour {
public:
    // Class-wide, set at creation and cleared when this object goes. Defined inline with a
    // constant initialiser: GCC's null check under -fsanitize=undefined misfires on thread-local
    // members that other files reach through the dynamic-initialisation wrapper.
    static inline thread_local GameManager* inst = nullptr;
    static inline thread_local Camera* mainCam = nullptr;
    static inline thread_local GameObject* camTrans = nullptr;  // the main camera's object; labels read its forward
    static inline thread_local CameraRig* camFollow = nullptr;
    // True only during a launch on which the settings key "IsNewUser" did not exist yet.
    static inline thread_local bool IsNewUser = false;

    PlayTally tally;
    int lvlNumber = 1;  // upgrade rungs are offered only while this is at least their lvlToUnlock
    orc::FarmManager* farmManager = nullptr;
    orc::KitchenManager* kitchenManager = nullptr;
    orc::DiningManager* diningManager = nullptr;
    std::string capacitySp;  // caption picture of a capacity level-up
    std::string speedSp;     // caption picture of a speed level-up
    GameObject* lvlupVfx = nullptr;
    Image* lvlupTxtSr = nullptr;  // the caption inside lvlupVfx
    GameObject* speedVfx = nullptr;
    GameObject* capVfx = nullptr;

    // Every cross-area call goes through these; null until the area exists.
    static orc::FarmManager* FarmManager() { return inst ? inst->farmManager : nullptr; }
    static orc::KitchenManager* KitchenManager() { return inst ? inst->kitchenManager : nullptr; }
    static orc::DiningManager* DiningManager() { return inst ? inst->diningManager : nullptr; }

    // Shows the level-up effect on `targetTrans` for 1.75 s; a second call moves it and restarts
    // the time.
    void ShowVfx(bool speed, GameObject* targetTrans);
    // Ends the effect and the camera rig's focus at once.
    void ResetVfx();
    bool VfxShown() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace orc

#pragma once
// The one player character: reads the on-screen stick, turns and runs with smoothing, falls under
// gravity, slides along walls, drives its animation parameters, wears its chosen skin, makes
// short scripted moves, and carries a column of items on its back. Movement lives in
// player_controller.cpp, the carried stack in player_controller_stack.cpp, and the calls into
// parts of the game built later (tutorial, HUD) in player_controller_calls.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "core/item_name.hpp"
#include "core/kept_anim_value.hpp"
#include "core/walking_body.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class Animator;
class CharacterController;
class Item;
class Joystick;
class WallDetector;

class PlayerController : public WalkingBody {
public:
    static constexpr int kMostCarried = 64;  // the room a stack is given, whatever the content says
    // Class-wide: set at creation, cleared when the player goes. Inline with a constant
    // initialiser, as GameManager's (a sanitizer misfire otherwise when other files read it).
    static inline thread_local PlayerController* inst = nullptr;
    static constexpr float gravity = -29.5f;    // vertical acceleration, metres per second squared
    static constexpr float moveSpeed = 1.0075f;  // constant factor on the running speed

    // Movement.
    std::vector<GameObject*> skins;  // the skin variants; exactly one is active
    GameObject* capVfx = nullptr;    // shown for 1.3 s when the capacity rises
    GameObject* tempDirector = nullptr;  // turned along a wall to give the sliding direction
    WallDetector* wallDetector = nullptr;
    float groundSpeed = 5;         // running speed before moveSpeed, metres per second
    float speedSmoothTime = 0.1f;  // seconds
    float speedSmoothVelocity = 0;
    float currentSpeed = 0;
    float targetSpeed = 0;
    float velocityY = 0;  // metres per second
    Vec3 velocity;        // of the last moving frame, metres per second
    float idleAnimVal = 0;  // 1 while standing, 0 while moving
    float rotOffset = -45;  // degrees added to the stick's angle: the camera looks along a diagonal
    float turnSmoothTime = 0.01f;
    float turnSmoothTimeWall = 0.15f;  // turning is slower while pressing against a wall
    float angleDiff = 0;               // last signed angle from facing to the wall normal, degrees
    float turnSmoothVelocity = 0;
    float targetRotation = 0;  // heading, degrees
    Vec2 input;                // the stick this frame
    Vec2 inputDir;             // input normalised; zero when shorter than 0.00001
    Joystick* joystick = nullptr;
    bool playerTweening = false;  // a scripted move or turn is running
    CharacterController* controller = nullptr;

    // Carried stack.
    GameObject* pickedParent = nullptr;  // the anchor on the back; carried items are its children
    float pickedOffsetY = 0;             // height above the anchor for the next item
    int pickCapacity = 3;
    int StockCount = 0;                 // always the length of PickedItems
    std::vector<Item*> PickedItems;     // bottom first
    GameObject* maxTxt = nullptr;       // the "max" label over a full column

    // Upgrade hooks (the player upgrade panel).
    void SetSpeed(float currSpeed);
    void SetCap(float currCap);
    void DisableCapacityVfx();
    void SetSkin();
    // Scripted moves: pushed next to a station after an unlock, turned to the camera when the
    // upgrade panel opens. Touching the stick ends them at their end point.
    void MoveOnPos(Vec3 targetPos);
    void MoveOnRot();

    Vec2 Input() const { return input; }
    // turn.Heading(), kept for the last turn asked about: a player walking straight keeps its turn
    // from frame to frame, and the mover and the stack both ask.
    float HeadingOf(Quat turn) const;
    void DoMove(Vec3 motion);
    void DoSimpleMove(Vec3 motion);

    // The stack.
    void PickItem(ItemName itemName);
    void DropItem(Item* item);
    void DropItem(ItemName itemName);  // the lowest item of that kind
    void TrashDrop();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    mutable Quat headingTurn_;  // the turn of the kept heading
    mutable float heading_ = 0;
    mutable bool headingKept_ = false;
    KeptAnimValue holding_;  // "Holding": whether the player carries anything

    void StandingFrame();
    void MovingFrame(float dt);
    void HideMaxLabel();
    void ShowMaxLabel();
    // The copy of the catalogue template of a kind, placed as a child of the anchor.
    Item* MakeItem(ItemName itemName);

    // Calls into parts built later in the game (player_controller_calls.cpp).
    std::string_view ItemTemplateName(ItemName itemName) const;
    int TutorialIndex() const;
    void CompleteTutorialStep(int step);
    void ResetInactivityTimer();
};

}  // namespace orc

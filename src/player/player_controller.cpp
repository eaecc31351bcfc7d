#include "player/player_controller.hpp"

#include <algorithm>
#include <cmath>

#include "core/settings_keys.hpp"
#include "core/tutorial_steps.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/character_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/joystick.hpp"
#include "platform/log.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"
#include "player/wall_detector.hpp"

namespace orc {

void PlayerController::Awake() {
    inst = this;
    // Room for the tallest stack at once: a capacity bought in play grows nothing.
    PickedItems.reserve(kMostCarried);
}

void PlayerController::OnDestroy() {
    // Only the current holder clears inst: if a newer player has already taken it over, the older
    // one's end must not wipe it.
    if (inst == this) inst = nullptr;
}

// References set by content win; only the missing ones are looked up, on this object or among its
// children.
void PlayerController::Start() {
    if (!joystick) joystick = Joystick::Find(*world);
    if (!animator) animator = gameObject->GetComponentInChildren<Animator>();
    if (!controller) controller = GetComponent<CharacterController>();
    if (!wallDetector) wallDetector = gameObject->GetComponentInChildren<WallDetector>();
    // Sliding needs a direction to turn; a scene without one gets a bare helper object.
    if (!tempDirector) tempDirector = world->CreateObject("TempDirector", gameObject);
    SetSkin();
    DoAnimFloat("MoveSpeed", groundSpeed);
}

void PlayerController::Update() {
    // Without a tutorial the index is INT_MAX, so this test fails and nothing is reported.
    if (world->pointer.held && TutorialIndex() <= TutSteps::TouchScreen) CompleteTutorialStep(TutSteps::TouchScreen);
    if (!joystick) return;
    input = {joystick->Horizontal(), joystick->Vertical()};
    // Normalising drops how far the stick is pushed: any input that counts as movement runs at
    // full speed.
    inputDir = input.Normalized();
    if (inputDir.SqrMagnitude() < 1e-10f) StandingFrame();
    else MovingFrame(world->time.deltaTime);
    holding_.SetBool(animator, "Holding", StockCount > 0);
    // Done after the move, so on the ground the fall restarts from zero each frame. Otherwise
    // velocityY would keep growing during a run on flat ground and the player would plunge at the
    // first edge.
    if (controller && controller->IsGrounded()) velocityY = 0;
}

// Standing stops at once: no slowing down and no gravity step; the speed smoothing keeps its
// state for the next run.
void PlayerController::StandingFrame() {
    DoAnimFloat("MoveVal", 0);
    if (idleAnimVal == 0) idleAnimVal = 1;
}

void PlayerController::MovingFrame(float dt) {
    ResetInactivityTimer();
    if (playerTweening) {
        playerTweening = false;
        world->GetTweens().CompleteAll(gameObject);
    }
    if (idleAnimVal != 0) {
        idleAnimVal = 0;
        DoAnimFloat("IdleVal", 0);
    }
    const bool onWall = wallDetector && wallDetector->WallHitting();
    float smoothTime = turnSmoothTime;
    if (onWall) {
        // Along the wall, on the side the player is facing.
        Vec3 normal = wallDetector->WallNormal();
        tempDirector->SetForward(normal);
        angleDiff = Vec3::SignedAngle(gameObject->Forward(), normal, Vec3::Up());
        tempDirector->Rotate({0, angleDiff > 0 && angleDiff < 180 ? -90.0f : 90.0f, 0});
        smoothTime = turnSmoothTimeWall;
    }
    targetRotation = Mathf::Atan2(inputDir.x, inputDir.y) * Mathf::Rad2Deg + rotOffset;
    float heading =
        Mathf::SmoothDampAngle(HeadingOf(gameObject->Rotation()), targetRotation, turnSmoothVelocity, smoothTime, dt);
    gameObject->SetEulerAngles({0, heading, 0});

    targetSpeed = groundSpeed * inputDir.Magnitude();
    currentSpeed = Mathf::SmoothDamp(currentSpeed, targetSpeed, speedSmoothVelocity, speedSmoothTime, dt);
    velocityY += dt * gravity;
    Vec3 direction = onWall ? tempDirector->Forward() : gameObject->Forward();
    velocity = direction * (currentSpeed * moveSpeed) + Vec3::Up() * velocityY;
    DoMove(velocity * dt);
    DoAnimFloat("MoveVal", inputDir.Magnitude(), 0.1f, dt);
}

// Turns are compared bit for bit, so a kept heading is exactly what a new computation would give.
// headingKept_ covers the first call, when headingTurn_ holds no turn that was asked about.
float PlayerController::HeadingOf(Quat turn) const {
    if (!headingKept_ || !SameBits(turn, headingTurn_)) {
        headingTurn_ = turn;
        heading_ = turn.Heading();
        headingKept_ = true;
    }
    return heading_;
}

void PlayerController::SetSpeed(float currSpeed) {
    groundSpeed = currSpeed;
    DoAnimFloat("MoveSpeed", currSpeed);
}

void PlayerController::SetCap(float currCap) {
    if (capVfx && !capVfx->ActiveSelf()) {
        capVfx->SetActive(true);
        Invoke("DisableCapacityVfx", 1.3f, [this] { DisableCapacityVfx(); });
    }
    // Truncated toward zero like any whole-item count; a value no int can hold is clamped rather
    // than left to an undefined conversion.
    constexpr float kIntMax = 2147483520.0f;  // the largest float below 2^31
    if (std::isnan(currCap)) pickCapacity = 0;
    else pickCapacity = static_cast<int>(Mathf::Clamp(currCap, -kIntMax, kIntMax));
    // Room for the whole stack now, not as it grows in play; bounded, whatever the content says.
    PickedItems.reserve(static_cast<std::size_t>(std::clamp(pickCapacity, 0, kMostCarried)));
    HideMaxLabel();
}

void PlayerController::DisableCapacityVfx() {
    if (capVfx) capVfx->SetActive(false);
}

void PlayerController::SetSkin() {
    int chosen = Get(world->GetSettings(), Keys::PlayerSkinNum);
    // A stored number with no skin behind it would leave the player invisible.
    if (!skins.empty() && (chosen < 0 || chosen >= static_cast<int>(skins.size()))) {
        LogWarning("no skin with that number, the first is worn=> {}", chosen);
        chosen = 0;
    }
    for (std::size_t i = 0; i < skins.size(); ++i) {
        if (skins[i]) skins[i]->SetActive(static_cast<int>(i) == chosen);
    }
}

// Earlier tweens are completed first, so the new move starts from their end point. playerTweening
// stays set after the tween ends, until the stick is next used.
void PlayerController::MoveOnPos(Vec3 targetPos) {
    playerTweening = true;
    Tweens& tweens = world->GetTweens();
    tweens.CompleteAll(gameObject);
    tweens.Move(gameObject, targetPos, 0.25f);
}

void PlayerController::MoveOnRot() {
    Camera* cam = world->mainCamera;
    if (!cam) {
        LogWarning("no main camera to turn the player toward=>");
        return;
    }
    playerTweening = true;
    Tweens& tweens = world->GetTweens();
    tweens.CompleteAll(gameObject);
    Vec3 toCamera = cam->gameObject->Position() - gameObject->Position();
    float heading = Mathf::Atan2(toCamera.x, toCamera.z) * Mathf::Rad2Deg;
    tweens.Rotate(gameObject, Quat::Euler(0, heading, 0), 0.3f);
}

// Without an enabled controller the motion is dropped, not applied to the object directly.
void PlayerController::DoMove(Vec3 motion) {
    if (controller && controller->Enabled()) controller->Move(motion);
}

void PlayerController::DoSimpleMove(Vec3 motion) {
    if (controller && controller->Enabled()) controller->SimpleMove(motion);
}

}  // namespace orc

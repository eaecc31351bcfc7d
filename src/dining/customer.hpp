#pragma once
// One guest of the restaurant. The dining manager keeps a fixed pool of them, sends free ones into
// the queue and assigns seats; from then on a customer runs its own life: it walks a computed path
// to its queue spot or seat, sits, places one order, eats each item served, pays when its whole
// group has eaten, stands up, walks to the exit and returns to the pool (state None, hidden).
// Sitting, eating and standing are paced by the model's animation events (relayed by
// CustomerAnim), not by timers.
#include <span>
#include <string_view>
#include <vector>

#include "core/facing.hpp"
#include "core/item_name.hpp"
#include "core/kept_anim_value.hpp"
#include "kitchen/order.hpp"
#include "core/walking_body.hpp"
#include "platform/behaviour.hpp"
#include "platform/math.hpp"

namespace orc {

class Animator;
class CharacterController;
class Chair;
class Image;
class Item;
class Seeker;
class Text;
struct PathResult;

class Customer : public WalkingBody {
public:
    CharacterController* controller = nullptr;
    float groundSpeed = 3.75f;  // walking speed, metres per second
    // Shared by every customer. Inline with a constant initialiser (see GameManager::inst).
    static inline thread_local float gravity = -29.5f;   // metres per second squared, while standing still
    static inline thread_local float moveSpeed = 1.0075f;  // carried over from the art set-up; no logic reads it
    Vec3 dist;        // from the customer to the current way-point
    Quat targetRot;   // the heading the customer turns towards
    bool Moving = false;
    // Movement and gravity apply only while true; false while seated. Set it through
    // SetControllerEnabled: the frame's step is left out while it is false.
    bool ControllerEnabled = true;
    GameObject* orderCanvas = nullptr;  // the speech bubble above the head
    Image* dialogueIcon = nullptr;      // the bubble's picture of the ordered item
    Animator* emojisIcon = nullptr;     // the bubble's emoji (integer "ExpressionIndex")
    GameObject* qtyCircle = nullptr;    // the bubble's count badge
    Text* qtyTxt = nullptr;             // the badge's text
    Seeker* seeker = nullptr;
    int currentWaypoint = 0;
    std::span<const Vec3> path;  // the seeker's copy of the current path
    Vec3 targetPos;              // destination of the current walk
    std::vector<Customer*> MyGroupCustomers;  // the others seated at the same table
    CustomerWork currWork = CustomerWork::None;
    Chair* MyChair = nullptr;
    bool waitingQueue = false;  // had its seat search on reaching the queue; moves inside it do not search again
    int maxOrderVal = 5;        // exclusive upper bound of a quantity once more than two tables are unlocked
    ItemName FixedOrderName = ItemName::None;  // forced by the tutorial; None: the customer chooses
    OrderPtr myOrder;
    // The bubble is up and faces the camera every frame (set through ShowOrderCanvas).
    bool orderCanvShowing = false;
    int ServedQty = 0;  // placed in front of this customer and not yet eaten (not the order's ServedQty)
    GameObject* glassPoint = nullptr;  // hand point for a drink being drunk
    GameObject* bowlPoint = nullptr;   // hand point for a bowl being eaten
    bool Eating = false;  // an eating animation is running
    bool Eated = false;   // finished, or has nothing to eat
    int eatVal = 0;       // eating clip of the last served item
    Item* pickedItem = nullptr;  // the item held in the hand, from its kind's pool

    void SetControllerEnabled(bool on);
    void ShowOrderCanvas(bool on);

    // Called by the dining manager.
    void GoInQueue(Vec3 targetPos);
    void MoveTowardChair(Chair* chair);
    // The tutorial's customer: its order is fixed to `orderItem`.
    void MoveTowardChair(ItemName orderItem, Chair* chair);
    // Every customer of `customers` but this one becomes a member of this customer's group.
    void SetGroupMembers(std::span<Customer* const> customers);
    void StartQueueWait() { waitingQueue = true; }

    // Called by tables, seats and waiters.
    int NeedFoodItemCount() const;
    // One item has just been placed in front of the customer (the deliverer already counted it
    // on the order).
    void ServedCustomer(int eatVal);

    // Relayed from the model's animation events by CustomerAnim.
    void MoveChair();      // "MoveForward" of the sit animation
    void MoveChairBack();  // of the stand animation on a chair
    void StoolEnd();       // of the stand animation on a stool
    void EatEnded();       // "EatAnimEnd"
    void PickGlass();
    void DestroyGlass();

    // Stands up and pays (when it has an order); what the last eater of a group tells the others,
    // and what a customer who could not order does at once.
    void LeaveTable();
    // Frees the seat and walks to the exit (also a delayed call by this name).
    void SendBack();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void MoveTowardsTarget(float dt);
    void CalculateAiPath();
    void OnPathCalculate(const PathResult& p);
    void DecideNewTarget();
    void SitOnTable();
    void PlaceOrder();
    void PlayEating();
    void Pay();
    void StandUp();
    void ShowEmojis();  // the happy face: the art has no other
    void ResetDialbox();
    void ShowRemainingCount();
    void LeaveGroup();
    void ReturnToPool();

    Facing orderCanvasFacing_;  // keeps the bubble turned to the camera
    KeptAnimValue standingMoveVal_;  // "MoveVal" held at 0 while standing; a walk step writes it too
};

}  // namespace orc

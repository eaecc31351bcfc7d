#include "dining/customer.hpp"

#include <algorithm>
#include <charconv>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/item_so.hpp"
#include "core/tutorial_step.hpp"
#include "dining/chair.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/animator.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/seeker.hpp"
#include "platform/tweens.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
constexpr float kAlreadyThere = 0.5f;    // a queue spot closer than this needs no walk
constexpr float kBubbleSeconds = 0.2f;
constexpr float kChairSlideSeconds = 0.4f;
constexpr float kChairPulledInZ = -0.45f;
constexpr float kSendBackAfterChair = 1.0f;
constexpr float kSendBackAfterStool = 0.1f;
constexpr std::size_t kGroupCapacity = 8;  // more seats than any table has

bool IsDrink(ItemName n) {
    return n == ItemName::AppleGlass || n == ItemName::GrapeGlass || n == ItemName::MixedGlass;
}

void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
// Serves components, which are switched through the object they sit on. A GameObject pointer takes
// the overload above, since a non-template wins an equal match.
template <class T>
void SetShown(T* widget, bool shown) {
    if (widget) widget->gameObject->SetActive(shown);
}
}  // namespace

void Customer::Awake() {
    if (!controller) controller = gameObject->GetComponentInChildren<CharacterController>(true);
    if (!animator) animator = gameObject->GetComponentInChildren<Animator>(true);
    if (!seeker) seeker = gameObject->GetComponent<Seeker>();
    MyGroupCustomers.reserve(kGroupCapacity);
    // Update does nothing while the controller is off, LateUpdate nothing without the bubble.
    SetStepsIdle(kStepUpdate, !ControllerEnabled);
    SetStepsIdle(kStepLateUpdate, !orderCanvShowing);
}

void Customer::SetControllerEnabled(bool on) {
    ControllerEnabled = on;
    SetStepsIdle(kStepUpdate, !on);
}

void Customer::ShowOrderCanvas(bool on) {
    orderCanvShowing = on;
    SetStepsIdle(kStepLateUpdate, !on);
}

void Customer::OnEnable() { ResetDialbox(); }

void Customer::Update() {
    // SitOnTable turns this off and SendBack turns it on again, so a seated customer is neither
    // walked nor pulled down.
    if (!ControllerEnabled) return;
    const float dt = world->time.deltaTime;
    if (Moving) {
        MoveTowardsTarget(dt);
        return;
    }
    // A small fixed drop per frame with no speed built up: a gravity of -10 at a dt of 0.02 moves
    // the body by -0.004.
    if (controller) controller->Move(Vec3::Up() * (gravity * dt * dt));
    standingMoveVal_.SetFloat(animator, "MoveVal", 0.0f);
}

void Customer::LateUpdate() {
    if (!orderCanvShowing || !orderCanvas) return;
    if (GameObject* cam = GameManager::camTrans) orderCanvasFacing_.Face(*orderCanvas, Facing::ForwardOf(*cam));
}

// --- Walking ---------------------------------------------------------------------------------

void Customer::MoveTowardsTarget(float dt) {
    standingMoveVal_.Forget();  // the walk step damps "MoveVal" toward the way-point's distance
    // Tested before the step, so the arrival is handled on the update after the last way-point was
    // reached; an empty path arrives at once.
    if (currentWaypoint >= static_cast<int>(path.size())) {
        Moving = false;
        // A customer already waiting that only moved to another spot resumes its stage here;
        // DecideNewTarget would ask for a seat again.
        if (currWork == CustomerWork::GoingInQueue && waitingQueue) currWork = CustomerWork::InQueue;
        else DecideNewTarget();
        return;
    }
    const Vec3 waypoint = path[static_cast<std::size_t>(currentWaypoint)];
    if (StepToward(waypoint, controller, groundSpeed, dt, dist, targetRot)) ++currentWaypoint;
}

void Customer::CalculateAiPath() {
    // The path being followed must not end this walk before the new one arrives: its end would
    // run the arrival step of the new task at the old place.
    Moving = false;
    if (!seeker) {
        LogError("A calculation fail with an error=> {} has no Seeker", gameObject->name);
        return;
    }
    // targetPos must be set before this call. Moving stays false until OnPathCalculate has an
    // answer, so the customer stands in the meantime.
    seeker->StartPath(gameObject->Position(), targetPos, [this](const PathResult& p) { OnPathCalculate(p); });
}

void Customer::OnPathCalculate(const PathResult& p) {
    // After a failure Moving stays false, as CalculateAiPath left it, and the stage does not
    // change. On success path only views the way-points, so their storage has to last as long as
    // the walk.
    if (!AdoptPath(p, path)) return;
    currentWaypoint = 0;
    Moving = true;
}

void Customer::DecideNewTarget() {
    switch (currWork) {
        case CustomerWork::GoingInQueue:
            currWork = CustomerWork::InQueue;
            if (DiningManager* dm = GameManager::DiningManager()) dm->SeekForSeat(this);
            break;
        case CustomerWork::GoingOnTable:
            SitOnTable();
            break;
        case CustomerWork::GoingBack:
            ReturnToPool();
            break;
        case CustomerWork::HomeEnd:
            ResetDialbox();
            ReturnToPool();
            break;
        // These stages are not destinations, so a walk that ends in one of them changes nothing.
        case CustomerWork::None:
        case CustomerWork::InQueue:
        case CustomerWork::FoodWait:
        case CustomerWork::EatingWait:
            break;
    }
}

void Customer::ReturnToPool() {
    currWork = CustomerWork::None;
    ShowOrderCanvas(false);
    // What belongs to one visit must not carry over to the next: a stale Eated would let a new
    // group think this member has finished before it has sat down, and a stale tutorial order
    // would make every later visit order that item again.
    Eating = false;
    Eated = false;
    ServedQty = 0;
    FixedOrderName = ItemName::None;
    waitingQueue = false;
    CancelInvoke();
    if (seeker) seeker->CancelPath();
    gameObject->SetActive(false);
}

// --- Queue and seat --------------------------------------------------------------------------

void Customer::GoInQueue(Vec3 target) {
    targetPos = target;
    currWork = CustomerWork::GoingInQueue;
    if (Vec3::Distance(gameObject->Position(), targetPos) > kAlreadyThere) {
        CalculateAiPath();
        return;
    }
    // Already there: a walk still under way (or its answer still pending) would carry the
    // customer away from its spot.
    Moving = false;
    if (seeker) seeker->CancelPath();
    // The first arrival goes through DecideNewTarget and asks for a seat; a customer already
    // waiting only resumes its stage.
    if (!waitingQueue) DecideNewTarget();
    else currWork = CustomerWork::InQueue;
}

void Customer::MoveTowardChair(Chair* chair) {
    waitingQueue = false;
    // Handing the current name back keeps it unchanged; None stays None and makes PlaceOrder draw
    // a random item.
    MoveTowardChair(FixedOrderName, chair);
}

void Customer::MoveTowardChair(ItemName orderItem, Chair* chair) {
    // Checked before anything is assigned, so a refused seat leaves the stage, target and chair as
    // they were. SitOnTable relies on this when it uses sittingPoint without a test.
    if (!chair || !chair->sittingPoint) {
        LogError("{}: a seat without a sitting point=>", gameObject->name);
        return;
    }
    FixedOrderName = orderItem;
    currWork = CustomerWork::GoingOnTable;
    targetPos = chair->sittingPoint->Position();
    MyChair = chair;
    CalculateAiPath();
}

// Appends without clearing, so the list has to be empty from the LeaveGroup of the last visit.
// Members need to be linked both ways: LeaveGroup removes this customer only from the lists of
// those it holds itself.
void Customer::SetGroupMembers(std::span<Customer* const> customers) {
    for (Customer* c : customers) {
        if (c && c != this) MyGroupCustomers.push_back(c);
    }
}

void Customer::SitOnTable() {
    if (!MyChair) return;
    gameObject->SetPosition(MyChair->sittingPoint->Position());
    gameObject->SetRotation(MyChair->sittingPoint->Rotation());
    SetControllerEnabled(false);
    DoAnimBoolean("IsChair", MyChair->isChair);
    DoAnimTrig("SitChair");
    currWork = CustomerWork::FoodWait;
}

void Customer::MoveChair() {
    DoAnimFloat("IdleVal", 0.0f);
    // A stool, or a chair without a model to slide, orders at once; otherwise the order waits for
    // the 0.4 s slide to end.
    if (!MyChair || !MyChair->isChair || !MyChair->chairTrans) {
        PlaceOrder();
        return;
    }
    GameObject* seat = MyChair->chairTrans;
    Vec3 pulledIn = seat->LocalPosition();
    pulledIn.z = kChairPulledInZ;
    world->GetTweens().LocalMove(seat, pulledIn, kChairSlideSeconds).OnComplete([this] { PlaceOrder(); });
}

// --- Ordering --------------------------------------------------------------------------------

void Customer::PlaceOrder() {
    DoAnimFloat("MoveVal", 0.0f);
    Eated = false;
    ItemName item = FixedOrderName;
    int qty = 1;
    if (item == ItemName::None) {
        KitchenManager* kitchen = GameManager::KitchenManager();
        item = kitchen ? kitchen->RandItemCanOrder() : ItemName::None;
        if (item == ItemName::None) {
            LeaveTable();
            return;
        }
        const int upper = DiningManager::TablesUnlocked > 2 ? maxOrderVal : 3;
        qty = world->GetRandom().Range(1, upper);
    } else {
        const bool carriesNothing = !PlayerController::inst || PlayerController::inst->StockCount <= 0;
        TutorialStep::Report(carriesNothing ? TutSteps::FirstOrderEmptyHanded : TutSteps::FirstOrderCarrying);
    }
    myOrder = MakeOrder(item, qty, this);

    ShowRemainingCount();
    if (dialogueIcon) {
        FarmManager* farm = GameManager::FarmManager();
        const std::string_view sprite = farm ? farm->GetItemSpByName(item) : std::string_view{};
        dialogueIcon->sprite.assign(sprite.data(), sprite.size());
    }
    if (orderCanvas) world->GetTweens().Scale(orderCanvas, Vec3::One(), kBubbleSeconds);
    ShowOrderCanvas(true);

    // The kitchen's list of orders shows it on the order board.
    if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->AddNewPlacedOrder(myOrder);
}

// Qty 3 with 1 served gives 2. Chair::ReceiveItem raises the order's ServedQty before calling
// ServedCustomer, so the item just served is already taken off here.
int Customer::NeedFoodItemCount() const { return myOrder ? myOrder->Qty - myOrder->ServedQty : 0; }

void Customer::ShowRemainingCount() {
    if (!qtyTxt) return;
    // A 32-bit int needs at most 11 characters with its sign, so the conversion fits without
    // allocating.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, NeedFoodItemCount());
    qtyTxt->SetText(std::string_view(buf, ec == std::errc{} ? static_cast<std::size_t>(end - buf) : 0));
}

// --- Eating ----------------------------------------------------------------------------------

void Customer::ServedCustomer(int servedEatVal) {
    eatVal = servedEatVal;
    ShowRemainingCount();
    ++ServedQty;
    if (NeedFoodItemCount() <= 0) {
        ShowOrderCanvas(false);
        if (orderCanvas) {
            Tweens& tweens = world->GetTweens();
            tweens.KillAll(orderCanvas, true);
            tweens.Scale(orderCanvas, Vec3::Zero(), kBubbleSeconds);
        }
    }
    if (Eating) return;  // the new item waits its turn
    Eating = true;
    PlayEating();
}

void Customer::PlayEating() {
    DiningManager* dm = GameManager::DiningManager();
    // The speed and the clip choice are set before the trigger, so that the eating state starts
    // with the values of this item.
    DoAnimFloat("EatingSpeed", dm ? dm->GetEatSpeed(eatVal) : 1.0f);
    DoAnimFloat("EatVal", static_cast<float>(eatVal));
    // The animator picks clips by trigger, bool or integer only: the eating clip for the item is
    // chosen by the integer of the same name.
    if (animator) animator->SetInteger("EatVal", eatVal);
    DoAnimTrig("Eating");
    DoAnimFloat("IdleVal", 0.0f);
}

void Customer::PickGlass() {
    // The pile loses an item even when nothing goes into the hand; what the hand holds is a
    // separate instance made below.
    if (MyChair) MyChair->RemoveItem();
    if (!myOrder) return;
    const ItemName kind = myOrder->OrderName;
    GameObject* hand = IsDrink(kind) ? glassPoint : (kind == ItemName::MixedBowl ? bowlPoint : nullptr);
    if (!hand) return;  // raw fruit is not held
    // An item still held would lose its only pointer here when pickedItem is overwritten, and
    // would not get back to its pool.
    DestroyGlass();
    FarmManager* farm = GameManager::FarmManager();
    pickedItem = farm ? farm->InstantiateItem(kind, hand) : nullptr;
    if (pickedItem) {
        pickedItem->gameObject->SetLocalPosition(Vec3::Zero());
        pickedItem->gameObject->SetLocalRotation(Quat::Identity());
    }
}

void Customer::DestroyGlass() {
    if (!pickedItem) return;
    // Out of sight at once, and back in its kind's pool at the end of the frame.
    pickedItem->gameObject->SetActive(false);
    FarmManager::ReturnItem(pickedItem);
    pickedItem = nullptr;
}

void Customer::EatEnded() {
    // Held at 0, so an extra call with nothing left to eat does not make the count negative and
    // swallow the next serving.
    ServedQty = std::max(ServedQty - 1, 0);
    if (ServedQty > 0) {
        PlayEating();
        return;
    }
    Eating = false;
    // With Qty 3 and 2 served and eaten, one is still due; Eating is already false, so the next
    // ServedCustomer starts the meal again.
    if (NeedFoodItemCount() > 0) return;  // sits and waits for the rest of its order
    Eated = true;
    for (const Customer* m : MyGroupCustomers) {
        // Members that finish early return here and stay seated; the last one gets past the loop
        // and settles for the group. A lone customer has an empty list and passes at once.
        if (!m->Eated) return;  // waits for the group
    }
    Pay();
    ShowEmojis();
    if (FixedOrderName != ItemName::None) TutorialStep::Report(TutSteps::FirstCustomerAte);
    StandUp();
    // Each member pays for its own order in LeaveTable. The list must not change during this loop,
    // and it does not, because LeaveGroup runs later from SendBack.
    for (Customer* m : MyGroupCustomers) m->LeaveTable();
}

// --- Paying and leaving ----------------------------------------------------------------------

void Customer::Pay() {
    if (!myOrder) return;
    if (!MyChair || !MyChair->myTable) {
        LogWarning("{}: no table to pay at=>", gameObject->name);
        return;
    }
    FarmManager* farm = GameManager::FarmManager();
    const int price = farm ? farm->itemSo.GetPriceByName(myOrder->OrderName) : 0;
    // The whole order is charged, since both callers come here only with nothing outstanding:
    // price 5 and Qty 3 give 15. Without a farm manager the amount is 0.
    const int amount = price * myOrder->Qty;
    MyChair->myTable->AddCash(MyChair, amount);
    if (GameManager::inst) GameManager::inst->tally.Paid(amount);
}

void Customer::LeaveTable() {
    if (myOrder && NeedFoodItemCount() > 0) {
        Log("Need more food=> {}", gameObject->name);
        return;
    }
    Eating = false;
    Eated = true;
    if (myOrder) {
        Pay();
        ShowEmojis();
    }
    StandUp();
}

void Customer::StandUp() {
    DoAnimBoolean("IsChair", true);
    if (!MyChair) {
        LogWarning("Ex=> {} =>{}", gameObject->name, "the customer has no seat to stand up from");
        DoAnimTrig("StandChair");
        return;
    }
    DoAnimTrig(MyChair->isChair ? "StandChair" : "StandStool");
}

void Customer::ShowEmojis() {
    if (orderCanvas) {
        Tweens& tweens = world->GetTweens();
        tweens.KillAll(orderCanvas);
        tweens.Scale(orderCanvas, Vec3::One(), kBubbleSeconds);
    }
    ShowOrderCanvas(true);
    if (emojisIcon) {
        SetShown(emojisIcon, true);
        emojisIcon->SetInteger("ExpressionIndex", world->GetRandom().Range(0, 3));
    }
    SetShown(dialogueIcon, false);
    SetShown(qtyCircle, false);
}

void Customer::ResetDialbox() {
    if (orderCanvas) {
        world->GetTweens().KillAll(orderCanvas);
        orderCanvas->SetLocalScale(Vec3::Zero());
    }
    SetShown(dialogueIcon, true);
    SetShown(qtyCircle, true);
    SetShown(emojisIcon, false);
    ShowOrderCanvas(false);
}

// The walk out begins 1 s after this call when there is no chair to slide, and 0.4 + 1.0 = 1.4 s
// after it when there is.
void Customer::MoveChairBack() {
    GameObject* seat = MyChair && MyChair->isChair ? MyChair->chairTrans : nullptr;
    if (!seat) {
        Invoke("SendBack", kSendBackAfterChair, [this] { SendBack(); });
        return;
    }
    Vec3 back = seat->LocalPosition();
    back.z = 0.0f;
    world->GetTweens().LocalMove(seat, back, kChairSlideSeconds).OnComplete([this] {
        Invoke("SendBack", kSendBackAfterChair, [this] { SendBack(); });
    });
}

void Customer::StoolEnd() { Invoke("SendBack", kSendBackAfterStool, [this] { SendBack(); }); }

void Customer::SendBack() {
    currWork = CustomerWork::GoingBack;
    if (MyChair) {
        MyChair->IsUsing = false;
        MyChair->MyCustomer = nullptr;
        if (Table* t = MyChair->myTable) t->ChairsUsed = std::max(t->ChairsUsed - 1, 0);
        MyChair = nullptr;
    }
    myOrder.reset();
    LeaveGroup();
    DiningManager* dm = GameManager::DiningManager();
    if (dm && dm->spawnP2) targetPos = dm->spawnP2->Position();
    waitingQueue = false;
    SetControllerEnabled(true);
    CalculateAiPath();
}

void Customer::LeaveGroup() {
    // The others must not reach this customer once it has gone: by the time the last of them
    // finishes it may be back in the pool or seated elsewhere, and telling it to leave would
    // make it stand up (and pay) there.
    for (Customer* m : MyGroupCustomers) {
        auto& theirs = m->MyGroupCustomers;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    }
    // Cleared only after the loop, because this list is the way to the members whose lists have to
    // forget this customer.
    MyGroupCustomers.clear();
}

// --- Animator --------------------------------------------------------------------------------

}  // namespace orc

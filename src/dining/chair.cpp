#include "dining/chair.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/render_checking.hpp"
#include "core/unlockable_station.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "platform/log.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {
constexpr float kGrowTime = 0.3f;  // a served item grows in
constexpr float kDropTime = 0.2f;  // the pile settles one place down
}  // namespace

void Chair::Awake() {
    if (!myTable && gameObject->Parent()) myTable = gameObject->Parent()->GetComponentInParent<Table>();
    constexpr std::size_t kPileRoom = 8;  // more items than one order holds
    pickedItems.reserve(kPileRoom);
    // Seat stacks are never saved: every start begins with them empty.
    CashIndex = 0;
    HideAllBundles();
    if (cashTrig) cashTrig->SetActive(false);
}

Vec3 Chair::DropPoint() {
    if (dropPoints.empty()) return gameObject->Position();
    const GameObject* p = dropPoints[static_cast<std::size_t>(world->GetRandom().Range(0, static_cast<int>(dropPoints.size())))];
    return p ? p->Position() : gameObject->Position();
}

Vec3 Chair::DropPoint(const GameObject* trans) const {
    const Vec3 from = trans ? trans->Position() : gameObject->Position();
    return dropPoints.empty() ? gameObject->Position() : UnlockableStation::NearestPosition(dropPoints, from);
}

int Chair::SpawnNewItem(ItemName itemName) {
    FarmManager* farm = GameManager::FarmManager();
    GameObject* parent = spawnParent ? spawnParent : gameObject;
    Item* item = farm ? farm->InstantiateItem(itemName, parent) : nullptr;
    if (!item) {
        LogError("No item to place on the seat=> {}", gameObject->name);
        return 0;
    }
    GameObject* obj = item->gameObject;
    // Read before the scale is zeroed, because the growth tween needs the item's own size as its
    // target.
    const Vec3 fullScale = obj->LocalScale();
    obj->SetPosition(parent->Position() + Vec3::Up() * yOffset);
    obj->SetRotation(Quat::Identity());
    obj->SetLocalScale(Vec3::Zero());
    pickedItems.push_back(item);
    // The next item rests on this one: after heights 0.2 and 0.3 the third is placed at 0.5.
    yOffset += item->yOffset;
    world->GetTweens().Scale(obj, fullScale, kGrowTime);
    return item->eatClipVal;
}

void Chair::RemoveItem() {
    if (pickedItems.empty()) return;
    Tweens& tweens = world->GetTweens();
    Item* first = pickedItems.front();
    pickedItems.erase(pickedItems.begin());
    if (first) {
        // Stopped before the item is given back, so that no tween goes on changing it after its
        // time on this pile.
        tweens.KillAll(first->gameObject);
        FarmManager::ReturnItem(first);
    }
    // Heights are rebuilt from zero because kinds can differ: when 0.2 goes from under 0.3 and
    // 0.1, the rest settle at 0 and 0.3 and the next item goes at 0.4.
    yOffset = 0;
    for (Item* item : pickedItems) {
        if (!item) continue;
        // Completed, not dropped: an item still growing in must not stay small.
        tweens.KillAll(item->gameObject, true);
        tweens.LocalMove(item->gameObject, Vec3{0, yOffset, 0}, kDropTime);
        yOffset += item->yOffset;
    }
}

void Chair::ReceiveItem(const std::vector<Item*>& carried, ReceiveAction act) {
    if (!myTable) {
        act(false, ItemName::None);
        return;
    }
    myTable->Serve(this, carried, act);
}

bool Chair::OnScreen() const { return rndChecker && rndChecker->IsVisible; }

void Chair::AddCash(int amount) {
    if (amount < 0) {
        LogWarning("Refused a negative payment=> {} {}", gameObject->name, amount);
        return;
    }
    if (cashTrig) cashTrig->SetActive(true);
    if (dropTrig) dropTrig->SetActive(false);
    const Vec3 payer = MyCustomer ? MyCustomer->gameObject->Position() : gameObject->Position();
    PayIn(*this, OnScreen(), amount, payer, gameObject->Position());
}

void Chair::SendCash(CashAction action) {
    if (CashAmount <= 0) return;
    TakeTopBundle(action, gameObject->Position());
    if (CashAmount > 0) return;
    ClearBundlesIfEmpty();
    if (cashTrig) cashTrig->SetActive(false);
    if (dropTrig) dropTrig->SetActive(true);
    if (DiningManager* dining = GameManager::DiningManager()) {
        // A customer that has paid keeps IsUsing until its SendBack, so the search is delayed
        // while the seat is still taken.
        if (IsUsing) dining->SeekForSeatWithDelay();
        else dining->SeekForSeat();
    }
}

}  // namespace orc

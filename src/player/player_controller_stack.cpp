// The carried stack of PlayerController: items enter on top, leave from anywhere (the rest close
// the gap), or all go at once.
#include <algorithm>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/tutorial_steps.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {

void PlayerController::PickItem(ItemName itemName) {
    Item* item = MakeItem(itemName);
    if (!item) return;
    PickedItems.push_back(item);
    StockCount += 1;
    if (GameManager::inst) GameManager::inst->tally.Picked(itemName);
    pickedOffsetY += item->yOffset;
    if (StockCount >= pickCapacity) ShowMaxLabel();
    if (itemName == ItemName::AppleGlass) CompleteTutorialStep(TutSteps::AppleGlassPicked);
    else if (itemName == ItemName::Apple) CompleteTutorialStep(TutSteps::ApplePicked);
}

Item* PlayerController::MakeItem(ItemName itemName) {
    if (!pickedParent) {
        LogWarning("player has no pickedParent to carry items on=>");
        return nullptr;
    }
    std::string_view templateName = ItemTemplateName(itemName);
    if (templateName.empty()) {
        LogWarning("no item template in the catalogue=> {}", ToString(itemName));
        return nullptr;
    }
    // Carried items come from the kind's pool and go back to it when dropped.
    GameObject* obj = world->TakeFromPool(templateName, pickedParent);
    if (!obj) return nullptr;  // TakeFromPool has said why
    Item* item = obj->GetComponent<Item>();
    if (!item) {
        LogWarning("item template has no Item=> {}", ToString(itemName));
        world->ReturnToPool(obj);
        return nullptr;
    }
    obj->SetPosition(pickedParent->Position() + Vec3::Up() * pickedOffsetY);
    obj->SetLocalRotation(Quat::Identity());
    return item;
}

void PlayerController::DropItem(Item* item) {
    auto it = std::find(PickedItems.begin(), PickedItems.end(), item);
    if (!item || it == PickedItems.end()) {
        // Counting down for an item that is not carried would break StockCount for good.
        LogWarning("dropped item is not carried=> {}", item ? item->gameObject->name : std::string("none"));
        return;
    }
    item->gameObject->tag = "Respawn";
    pickedOffsetY = 0;
    PickedItems.erase(it);
    StockCount -= 1;
    HideMaxLabel();
    Tweens& tweens = world->GetTweens();
    tweens.CompleteAll(item->gameObject);
    world->ReturnToPool(item->gameObject);
    // Only the height closes the gap: the sway owns x and z meanwhile.
    for (Item* rest : PickedItems) {
        GameObject* o = rest->gameObject;
        tweens.Value(o, o->LocalPosition().y, pickedOffsetY, 0.3f, [o](float y) {
            Vec3 p = o->LocalPosition();
            p.y = y;
            o->SetLocalPosition(p);
        });
        pickedOffsetY += rest->yOffset;
    }
}

void PlayerController::DropItem(ItemName itemName) {
    auto it = std::find_if(PickedItems.begin(), PickedItems.end(), [itemName](Item* i) { return i->itemName == itemName; });
    if (it == PickedItems.end()) {
        LogWarning("no carried item of that kind to drop=> {}", ToString(itemName));
        return;
    }
    DropItem(*it);
}

void PlayerController::TrashDrop() {
    HideMaxLabel();
    StockCount = 0;
    pickedOffsetY = 0;
    Tweens& tweens = world->GetTweens();
    for (Item* item : PickedItems) {
        tweens.KillAll(item->gameObject, false);
        world->ReturnToPool(item->gameObject);
    }
    PickedItems.clear();
}

void PlayerController::ShowMaxLabel() {
    if (!maxTxt) return;
    Vec3 p = maxTxt->LocalPosition();
    p.y = pickedOffsetY + 0.5f;
    maxTxt->SetLocalPosition(p);
    maxTxt->SetActive(true);
}

void PlayerController::HideMaxLabel() {
    if (maxTxt) maxTxt->SetActive(false);
}

}  // namespace orc

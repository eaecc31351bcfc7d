#pragma once
// The chef model's companion: relays the chef's animation events to its maker. The finished item
// is added when the chef puts the hand item away ("DisableHandItem"), not by the maker's timer.
// The idle clip's end ("IdleCompleted") alternates the plain idle with a random variant.
#include "platform/behaviour.hpp"

namespace orc {

class Animator;
class ItemMaker;

class ChefAnim : public Behaviour {
public:
    Animator* anim = nullptr;             // the chef's own state machine; found on the chef when not set
    GameObject* chefHandItem = nullptr;   // the item model in the chef's hand
    ItemMaker* itemMaker = nullptr;       // found among the chef's parents when not set

    void IdleCompleted();
    void EnableHandItem();
    void DisableHandItem();

    void Awake() override;
};

}  // namespace orc

#pragma once
// Sits on a customer's animated model and passes the model's animation events on to its
// Customer; it handles the end of an idle cycle itself (a new idle variation).
#include "platform/behaviour.hpp"

namespace orc {

class Animator;
class Customer;

class CustomerAnim : public Behaviour {
public:
    Animator* anim = nullptr;      // on this object; found at creation when not set
    Customer* customer = nullptr;  // among the object's ancestors; found at creation when not set

    void IdleCompleted();

    void Awake() override;
};

}  // namespace orc

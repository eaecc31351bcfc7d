#pragma once
// What the end of a character's idle clip does for chefs, customers and workers alike: the float
// "IdleVal" goes back to 0 after a variant, and to a random variant 1 or 2 after the plain idle.
namespace orc {

class Animator;

void AlternateIdle(Animator* anim);

}  // namespace orc

#pragma once
// Shows the application's version on its label whenever the label becomes active.
#include "platform/behaviour.hpp"

namespace orc {

class Text;

class GameVersion : public Behaviour {
public:
    Text* txt = nullptr;

    void OnEnable() override;
    // The application's version string, as shown after "Version: ".
    static const char* ApplicationVersion();
};

}  // namespace orc

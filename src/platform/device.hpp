#pragma once
// What the game asks of the device it runs on besides the engine: opening a link with the
// device's own handler (a mailto: link starts the mail application) and a short notice over the
// game (a phone's toast). A world starts with this default, which has no device to hand them to
// and logs them; a front end installs its own with World::SetDevice.
#include <string_view>

namespace orc {

class Device {
public:
    virtual ~Device() = default;
    virtual void OpenURL(std::string_view url);
    virtual void ShowShortNotice(std::string_view message);
};

}  // namespace orc

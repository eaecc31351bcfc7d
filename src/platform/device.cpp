#include "platform/device.hpp"

#include "platform/log.hpp"

namespace orc {

void Device::OpenURL(std::string_view url) { Log("open link=> {}", url); }

void Device::ShowShortNotice(std::string_view message) { Log("notice=> {}", message); }

}  // namespace orc

/*
 * Writes the compiled-in version to the label on each activation; without a label it does nothing.
 */
#include "core/game_version.hpp"

#include <string>

#include "platform/widgets.hpp"

namespace orc {

const char* GameVersion::ApplicationVersion() { return ORCHARDINE_VERSION; }

void GameVersion::OnEnable() {
    if (!txt) return;
    txt->SetText(std::string("Version: ") + ApplicationVersion());
}

}  // namespace orc

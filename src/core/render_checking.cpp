#include "core/render_checking.hpp"

#include "platform/game_object.hpp"

namespace orc {

void RenderChecking::ActOnStateChange(bool param) {
    IsVisible = param;
    // By index: a listener may add another.
    for (std::size_t i = 0, n = Visible.size(); i < n; ++i) Visible[i](param);
    for (GameObject* o : objs) {
        if (o) o->SetActive(param);
    }
}

}  // namespace orc

#pragma once
// What the upgrade panels share: which rung of a ladder is for sale at the game's level number,
// the buy button of a level row (a price, the video badge, or "MAX"), paying out of the wallet,
// the camera's zoom on the player while a panel is open, and the tutorial's blocking overlay that
// a panel in its forced form holds behind its controls.
#include <string>
#include <vector>

#include "core/worker_upgrade.hpp"
#include "platform/math.hpp"
#include "platform/widgets.hpp"

namespace orc::UpgradeOffer {

// The widgets of one level row: an image per level, the buy button, its label and its video
// badge, and the colour of a reached level's image.
struct RowWidgets {
    const std::vector<Image*>& bars;
    Button* upBtn;
    Text* upTxt;
    GameObject* videoBadge;
    Color reached;
};

// The game's level number (GameManager's lvlNumber; 1 without a GameManager).
int LevelNumber();
// Rung `lvl` of `ladder`, which describes level `lvl` + 1, when it exists and the level number
// has reached its lvlToUnlock; null otherwise (nothing for sale).
const WorkerUpgrade* NextRung(const std::vector<WorkerUpgrade>& ladder, int lvl);
// "$" and the price in grouped digits.
std::string PriceLabel(int price);

// Puts `next` on sale on a row's button, dropping every earlier press handler: a video rung shows
// the badge and an empty label and a press calls buy(0, true); a cash rung shows its price and a
// press calls buy(price, false). Without `next` the label reads "MAX" and a press does nothing.
template <class Buy>
void Offer(Button* btn, Text* txt, GameObject* videoBadge, const WorkerUpgrade* next, Buy buy) {
    if (btn) btn->RemoveAllListeners();
    const bool onVideo = next && next->onVideo;
    if (videoBadge) videoBadge->SetActive(onVideo);
    if (txt) txt->SetText(!next ? std::string("MAX") : onVideo ? std::string() : PriceLabel(next->price));
    if (!next || !btn) return;
    const int price = onVideo ? 0 : next->price;
    btn->AddListener([buy, price, onVideo] { buy(price, onVideo); });
}

// Whether the wallet holds `amount`; when it does not, the log line "Not enought amount=> ".
bool CanPay(int amount);
// Takes `amount` out of the wallet.
void Spend(int amount);

// While the camera rig is not zoomed in: zooms in with the pivot at `focusLocalPos` and turns
// the player to face the camera.
void ZoomInOnPlayer(Vec3 focusLocalPos);
// While it is zoomed in: zooms out.
void ZoomOut();

// Shows `overlay` as the first child of `panel`: drawn before the panel's own controls, it
// blocks the rest of the screen but not them.
void HoldOverlay(GameObject* overlay, GameObject* panel);
// Hides `overlay` and puts it back under `home`, when `holder` holds it (any holder when null).
void ReleaseOverlay(GameObject* overlay, GameObject* home, const GameObject* holder = nullptr);

}  // namespace orc::UpgradeOffer

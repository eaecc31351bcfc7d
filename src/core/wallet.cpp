#include "core/wallet.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/settings_keys.hpp"
#include "platform/log.hpp"
#include "platform/settings.hpp"

namespace orc {

namespace {
// Truncation toward zero that stays defined for every float a settings file can hold.
int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

void Wallet::Attach(Settings& settings) {
    settings_ = &settings;
    settings.MakeRoomFor(Keys::kAllNames);
}

void Wallet::AddCurrency(float value, std::string_view currencyName) {
    if (!std::isfinite(value)) {
        LogError("AddCurrency refused a non-finite amount for {}=>", currencyName);
        return;
    }
    if (!settings_) return;
    const double sum = static_cast<double>(settings_->GetFloat(currencyName, 0.0f)) + value;
    constexpr double kMost = std::numeric_limits<float>::max();
    if (sum > kMost || sum < -kMost) {
        // The stored wallet is a float: a sum beyond its range would be stored as infinity and
        // could never be read back.
        LogWarning("AddCurrency clamped {} to the largest amount the wallet holds=>", currencyName);
    }
    settings_->SetFloat(currencyName, static_cast<float>(std::clamp(sum, -kMost, kMost)));
    UpdateCurrency();
    if (value < 0 && onSpent) onSpent();
}

void Wallet::UpdateCurrency() {
    currency1_ = settings_ ? TruncateToInt(Get(*settings_, Keys::Currency_1)) : 0;
    if (onChanged) onChanged();
}

}  // namespace orc

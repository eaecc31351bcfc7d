#pragma once
// Every key the game keeps in the settings store, with its type and the value a read gives when
// the key is absent. Game code reads and writes settings only through these.
#include <array>
#include <string_view>

#include "platform/settings.hpp"

namespace orc {

struct IntKey {
    std::string_view name;
    int defaultValue;
};

struct FloatKey {
    std::string_view name;
    float defaultValue;
};

// A key whose value is never read: only whether it exists matters.
struct PresenceKey {
    std::string_view name;
    int writtenValue;
};

namespace Keys {
// The wallet; written on every change of money.
inline constexpr FloatKey Currency_1{"Currency_1", 0.0f};
// Cash left on the start pile. The pile reads it with its own startCashAmount as the default
// (Get with a default); 30 is the amount when the scene sets none.
inline constexpr FloatKey StartCurrency_1{"StartCurrency_1", 30.0f};
// Written with 1 on the first launch; a stored 0 counts as present.
inline constexpr PresenceKey IsNewUser{"IsNewUser", 1};
inline constexpr IntKey TutIndex{"TutIndex", 2};
inline constexpr IntKey PlayerSpeedLvl{"PlayerSpeedLvl", 1};
inline constexpr IntKey PlayerCapLvl{"PlayerCapLvl", 1};
inline constexpr IntKey PlayerSkinNum{"PlayerSkinNum", 0};
// Never written by the game; 0 mutes the ads' sound.
inline constexpr IntKey Audio{"Audio", 1};
inline constexpr IntKey FireInterAd{"FireInterAd", 0};
inline constexpr IntKey FireVideoAd{"FireVideoAd", 0};
inline constexpr IntKey FireLvlCompleted{"FireLvlCompleted", 0};

inline constexpr std::array<std::string_view, 11> kAllNames = {
    Currency_1.name,  StartCurrency_1.name, IsNewUser.name, TutIndex.name,    PlayerSpeedLvl.name,
    PlayerCapLvl.name, PlayerSkinNum.name,  Audio.name,     FireInterAd.name, FireVideoAd.name,
    FireLvlCompleted.name};
// The kind of every key, for the store to refuse a file that holds one with the other kind.
inline constexpr std::array<Settings::KeyKind, 11> kAllKinds = {{
    {Currency_1.name, true}, {StartCurrency_1.name, true}, {IsNewUser.name, false}, {TutIndex.name, false},
    {PlayerSpeedLvl.name, false}, {PlayerCapLvl.name, false}, {PlayerSkinNum.name, false}, {Audio.name, false},
    {FireInterAd.name, false}, {FireVideoAd.name, false}, {FireLvlCompleted.name, false}}};
static_assert(kAllKinds.size() == kAllNames.size());
}  // namespace Keys

inline int Get(const Settings& s, IntKey k) { return s.GetInt(k.name, k.defaultValue); }
inline int Get(const Settings& s, IntKey k, int defaultValue) { return s.GetInt(k.name, defaultValue); }
inline float Get(const Settings& s, FloatKey k) { return s.GetFloat(k.name, k.defaultValue); }
inline float Get(const Settings& s, FloatKey k, float defaultValue) { return s.GetFloat(k.name, defaultValue); }
inline void Set(Settings& s, IntKey k, int value) { s.SetInt(k.name, value); }
inline void Set(Settings& s, FloatKey k, float value) { s.SetFloat(k.name, value); }
inline bool Has(const Settings& s, IntKey k) { return s.HasKey(k.name); }
inline bool Has(const Settings& s, FloatKey k) { return s.HasKey(k.name); }
inline bool Has(const Settings& s, PresenceKey k) { return s.HasKey(k.name); }
inline void Mark(Settings& s, PresenceKey k) { s.SetInt(k.name, k.writtenValue); }

}  // namespace orc

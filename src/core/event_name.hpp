#pragma once
// A design event's name put together from parts ("Map1:Farm:UnlockSource:", a kind, ":", a
// number), written into room of its own: naming an event in play (a purchase, a level) allocates
// nothing. The room holds every name the game gives; a longer one is cut at its end.
#include <array>
#include <charconv>
#include <string_view>

namespace orc {

class EventName {
public:
    template <class... Parts>
    explicit EventName(const Parts&... parts) {
        (Add(parts), ...);
    }
    EventName& Add(std::string_view s) {
        const std::size_t n = s.size() < kRoom - size_ ? s.size() : kRoom - size_;
        for (std::size_t i = 0; i < n; ++i) text_[size_ + i] = s[i];
        size_ += n;
        return *this;
    }
    EventName& Add(const char* s) { return Add(std::string_view(s)); }
    EventName& Add(int v) {
        const auto [end, ec] = std::to_chars(text_.data() + size_, text_.data() + kRoom, v);
        if (ec == std::errc{}) size_ = static_cast<std::size_t>(end - text_.data());
        return *this;
    }
    std::string_view View() const { return {text_.data(), size_}; }
    operator std::string_view() const { return View(); }
    bool operator==(std::string_view s) const { return View() == s; }

private:
    static constexpr std::size_t kRoom = 96;
    std::array<char, kRoom> text_{};
    std::size_t size_ = 0;
};

}  // namespace orc

#pragma once
// The real time each drawn frame of `play` took, input to picture, without the wait for the next
// game frame: its median is the window's drawing cost. Only the latest frames are kept, so a long
// session measures its recent play in bounded memory.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace orc::app {

class FrameTimes {
public:
    static constexpr std::size_t kKept = 36000;  // ten minutes at 60 frames a second

    void Add(double seconds) {
        if (seconds_.size() < kKept) seconds_.push_back(seconds);
        else seconds_[next_++ % kKept] = seconds;
    }
    std::size_t Count() const { return seconds_.size(); }
    // Seconds; 0 before any frame.
    double Median() const {
        if (seconds_.empty()) return 0;
        std::vector<double> sorted = seconds_;
        auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        return *middle;
    }

private:
    std::vector<double> seconds_;
    std::size_t next_ = 0;
};

}  // namespace orc::app

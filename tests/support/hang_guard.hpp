#pragma once
// Ends the test program should a step wait for ever (SIGALRM's default), so that a fault that
// hangs fails the test run, with the test it was in, rather than stalling it.
#include <unistd.h>

namespace orc::test {

struct HangGuard {
    explicit HangGuard(unsigned seconds) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace orc::test

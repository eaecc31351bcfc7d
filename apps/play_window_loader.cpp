// The command's side of the window module: finds it beside the program and makes the window.
#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "play_window.hpp"

namespace orc::app {

std::unique_ptr<PlayWindow> PlayWindow::Load(std::string& error) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string path = ec ? std::string(kPlayWindowModule) : (self.parent_path() / kPlayWindowModule).string();
    // Kept loaded for the process's life: SDL's own threads and exit handlers may still run from it.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        error = "cannot load the window module " + path + ": " + (why ? why : "unknown reason");
        return nullptr;
    }
    auto make = reinterpret_cast<MakePlayWindowFn>(dlsym(module, kMakePlayWindowSymbol));
    PlayWindow* window = make ? make() : nullptr;
    if (!window) {
        error = "the window module " + path + " has no usable " + kMakePlayWindowSymbol;
        return nullptr;
    }
    return std::unique_ptr<PlayWindow>(window);
}

double PlayWindow::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PlayWindow::Sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace orc::app

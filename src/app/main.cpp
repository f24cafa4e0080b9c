// homeward: the game program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/device.h"
#include "scenes/board_builder.h"

namespace {

void PrintUsage() {
    std::puts(
        "usage: homeward [--headless] [--seed N] [--help]\n"
        "  --headless   no window or sound; the debug log goes to stderr\n"
        "  --seed N     seed the device's random generator");
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            if (!end || *end != '\0') {
                std::fprintf(stderr, "homeward: --seed takes a whole number\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "homeward: unknown option %s\n", argv[i]);
            PrintUsage();
            return 2;
        }
    }
    platform::Device device({"", seed});
    device.log.AttachStderr();
    device.scenes.Register("Board", [](platform::Device& d) { board::Build(d); });
    device.LoadSceneNow("Board");
    device.Step(1.0f / 60);
    Debug::Log("Board ready: " + std::to_string(device.ObjectCount()) + " objects" +
               (headless ? "" : " (the window comes with the desktop build; running headless)"));
    return 0;
}

// The game's folders are layers: each may include only its own folder and the layers below it.
// An include that reaches upward (a sound service calling into the match, the match into the
// menus) fails here with the file and line, so the layering cannot rot silently. With strictly
// ordered layers no two folders can include each other, so there is no cycle between folders.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Bottom up; docs/architecture.md draws the same order. rules/ (the board on plain numbers) stands
// beside platform/ and includes nothing of ours; server/ sits on those two alone.
const std::map<std::string, int> LAYERS = {
    {"rules", 0},    {"platform", 0}, {"core", 1},   {"services", 2}, {"match", 3},
    {"template", 4}, {"portal", 5},   {"online", 6}, {"ui", 7},       {"assets", 8},
    {"scenes", 9},   {"server", 1},   {"app", 10},
};

TEST(LayersTest, NoIncludeReachesALayerAbove) {
    const fs::path src = fs::path(HOMEWARD_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::regex include(R"(^\s*#\s*include\s+"([a-z_]+)/[^"]+")");
    std::vector<std::string> upward;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp"))
            continue;
        const std::string folder = fs::relative(p, src).begin()->string();
        const auto own = LAYERS.find(folder);
        ASSERT_NE(own, LAYERS.end()) << "a folder of src/ with no layer: " << folder;
        ++files;
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const auto target = LAYERS.find(m[1].str());
            if (target == LAYERS.end() || target->first == folder) continue;
            // server/ and the game meet only in app/ (the embedded service) and in the rules.
            const bool shared = target->first == "platform" || target->first == "rules";
            const bool sideways =
                (folder == "server") != (target->first == "server") && folder != "app" && !shared;
            if (target->second > own->second || sideways) {
                upward.push_back(fs::relative(p, src).string() + ":" + std::to_string(n) + " " +
                                 folder + " -> " + target->first);
            }
        }
    }
    EXPECT_GT(files, 100);
    for (const std::string& u : upward) ADD_FAILURE() << "an include upward: " << u;
}

}  // namespace

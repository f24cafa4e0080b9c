// The page's query string read as the command line's options.
#include "app/query_options.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryOptionsTest, NamesAndValuesBecomeTheCommandLinesArguments) {
    struct Case {
        const char* query;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"?play=vsai&players=2&seed=5", {"--play", "vsai", "--players", "2", "--seed", "5"}},
        // Switches: on alone or with 1, true, yes; off with anything else.
        {"autoplay=1&afk&via-menus=true", {"--autoplay", "--afk", "--via-menus"}},
        {"autoplay=0", {}},
        // The speed is the page's, not an argument; empty parts are skipped.
        {"speed=50&&play=local", {"--play", "local"}},
        // Decoded: %XX and + for a space; a broken escape stays as it is.
        {"name=Ann+Lee%21&theme=%zz", {"--name", "Ann Lee!", "--theme", "%zz"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QueryArguments(c.query), c.args) << c.query;
}

TEST(QueryOptionsTest, FillsTheOptionsAndTakesTheSpeedForThePage) {
    std::string error;
    std::optional<Options> o =
        OptionsFromQuery("?play=vsai&players=2&seed=5&autoplay=1&speed=50", error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->play, "vsai");
    EXPECT_EQ(o->players, 2);
    EXPECT_EQ(o->seed, 5u);
    EXPECT_TRUE(o->autoplay);
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->speed, 50.0);
}

TEST(QueryOptionsTest, RefusesWhatThePageCannotRun) {
    const char* refused[] = {"speed=0",    "speed=fast", "speed=",   "speed=2000",
                             "headless=1", "players=9",  "unknown=1"};
    for (const char* q : refused) {
        std::string error;
        EXPECT_FALSE(OptionsFromQuery(q, error)) << q;
        EXPECT_FALSE(error.empty()) << q;
    }
}

}  // namespace

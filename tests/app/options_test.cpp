// The command line: what it refuses, with which reason, and what the program says when it does.
#include "app/options.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Parses the arguments that follow the program's name; the reason of a refusal in error.
std::optional<Options> Parse(const std::vector<std::string>& words, std::string& error) {
    // The program's name takes the first place, as in a real argument list, so two words give a
    // count of 3. The pointers refer to the caller's strings, which outlive the call, and the
    // count alone marks the end, as no null pointer closes the list.
    std::vector<const char*> argv{"homeward"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// One command line that must be refused, without the program's name.
struct Refusal {
    std::vector<std::string> args;
    std::string reason;  // a part of the error
};

}  // namespace

TEST(OptionsTest, RefusesWhatTheProgramCannotHonour) {
    // One byte over the limit of 32; the next test shows that 32 bytes are accepted.
    const std::string name33(33, 'n');
    // Many rows sit just outside a limit: party 8 where 0 to 7 exist, 5 players, 1001 frames a
    // second. Others are broken in form: 70000 is above the highest port, 65535, 1e999 is too
    // large for a double, and the byte C3 opens a two-byte UTF-8 character that 28 cannot
    // continue. A word that begins with two dashes is not taken as a value, so --server followed
    // by --headless lacks one.
    const std::vector<Refusal> refusals = {
        {{"--server", ""}, "--server takes HOST:PORT"},
        {{"--server", "localhost"}, "--server takes HOST:PORT"},
        {{"--server", "127.0.0.1:0"}, "--server takes HOST:PORT"},
        {{"--server", "127.0.0.1:70000"}, "--server takes HOST:PORT"},
        {{"--server", "bad host:7777"}, "--server takes HOST:PORT"},
        {{"--server", "--headless"}, "--server needs a value"},
        {{"--play", "online", "--name", ""}, "--name takes 1 to 32 bytes"},
        {{"--play", "online", "--name", name33}, "--name takes 1 to 32 bytes"},
        {{"--play", "online", "--name", "\xC3\x28"}, "--name takes 1 to 32 bytes"},
        {{"--play", "online", "--name", "a\nb"}, "--name takes 1 to 32 bytes"},
        {{"--name"}, "--name needs a value"},
        {{"--play", "vsai", "--party", "8"}, "--party takes 0..7 in the political theme"},
        {{"--party", "7", "--theme", "filmy", "--play", "vsai"},
         "--party takes 0..6 in the filmy theme"},
        {{"--play", "local", "--party", "-1"}, "--party takes a party's number"},
        {{"--play", "vsai", "--board", "3"}, "--board takes 0, 1 or 2"},
        {{"--play", "vsai", "--board", "B"}, "--board takes 0, 1 or 2"},
        {{"--headless", "--play", "vsai", "--speed", "inf"},
         "--speed takes a positive, finite number"},
        {{"--headless", "--play", "vsai", "--speed", "nan"},
         "--speed takes a positive, finite number"},
        {{"--headless", "--play", "vsai", "--speed", "0"},
         "--speed takes a positive, finite number"},
        {{"--max-seconds", "-inf"}, "--max-seconds takes a positive, finite number"},
        {{"--max-seconds", "1e999"}, "--max-seconds takes a positive, finite number"},
        {{"--screenshot", "x.png", "--at-frame", "0"}, "--at-frame takes a whole number from 1"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--record", ""}, "--record needs a value"},
        {{"--seed", "-3"}, "--seed takes a whole number"},
        {{"--players", "5"}, "--players takes 2, 3 or 4"},
        {{"--play", "chess"}, "--play takes vsai"},
        {{"--theme", "cricket"}, "--theme takes political or filmy"},
        {{"--bogus"}, "unknown option --bogus"},
        // Options that do nothing without another.
        {{"--play", "vsai", "--afk"}, "--afk goes with --play online"},
        {{"--play", "vsai", "--name", "ann"}, "--name goes with --play online"},
        {{"--play", "vsai", "--autoplay", "--via-menus"},
         "--via-menus goes with --play online and --autoplay"},
        {{"--autoplay", "--via-menus"}, "--via-menus goes with --play online and --autoplay"},
        {{"--play", "online", "--via-menus"}, "--via-menus goes with --play online and --autoplay"},
        {{"--play", "local", "--server", "127.0.0.1:7777"}, "--server goes with --play online"},
        {{"--play", "vsai", "--speed", "4"}, "--speed goes with --headless"},
        {{"--play", "vsai", "--at-frame", "30"}, "--at-frame goes with --screenshot"},
        {{"--fps", "0"}, "--fps takes a whole number from 1 to 1000"},
        {{"--fps", "1001"}, "--fps takes a whole number from 1 to 1000"},
        {{"--fps", "29.97"}, "--fps takes a whole number from 1 to 1000"},
        {{"--fps", "--play"}, "--fps needs a value"},
        {{"--headless", "--play", "vsai", "--fps", "30"}, "--fps goes with the window"},
        {{"--screenshot", "x.png", "--frame-stats", "f.csv"}, "--frame-stats goes with the window"},
        {{"--frame-stats", ""}, "--frame-stats needs a value"},
        {{"--headless"}, "the menus need --autoplay"},
        {{"--replay", "r.jsonl", "--at-move", "3"},
         "--at-move goes with --replay and --screenshot"},
        {{"--replay", "r.jsonl", "--screenshot", "x.png", "--at-move", "-1"},
         "--at-move takes a whole number from 0"},
        {{"--replay", "r.jsonl", "--play", "vsai"}, "--replay plays the record alone"},
    };
    for (const Refusal& r : refusals) {
        // A new string for each row, so the reason of one refusal cannot satisfy the check of the
        // next.
        std::string error;
        std::string line;
        // The brackets make empty arguments visible in a failure: an empty server shows as
        // [--server] [].
        for (const std::string& a : r.args) line += "[" + a + "] ";
        EXPECT_FALSE(Parse(r.args, error)) << line;
        // Only a part of the message is compared, so its remaining wording may change without
        // touching the table.
        EXPECT_NE(error.find(r.reason), std::string::npos) << line << "gave: " << error;
        // The reason must fit on one line, because the program test below takes the first line
        // break as its end.
        EXPECT_EQ(error.find('\n'), std::string::npos) << line;
    }
}

TEST(OptionsTest, TakesTheLinesTheReadmeAndTheTestsUse) {
    // These are the counterparts of the refusals above: dependent options appear together with the
    // ones they need, such as --at-move with both --replay and --screenshot, and the name with C3
    // A9 is valid UTF-8. The first row is empty, since a call without arguments is allowed.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--headless", "--play", "vsai", "--players", "3", "--seed", "4", "--autoplay"},
        {"--headless", "--play", "online", "--players", "2", "--autoplay", "--speed", "30",
         "--max-seconds", "100", "--server", "127.0.0.1:7777", "--name", "p\xC3\xA9ter"},
        {"--screenshot", "b.png", "--play", "vsai", "--players", "4", "--board", "2", "--seed", "1",
         "--at-frame", "240"},
        {"--screenshot", "m.png", "--scene", "MainMenu", "--autoplay", "--theme", "filmy",
         "--party", "6", "--at-frame", "118"},
        {"--server", "rooms.example.org:7777"},
        {"--play", "local", "--party", "0", "--max-seconds", "2.5"},
        {"--headless", "--autoplay", "--afk", "--play", "online"},
        {"--play", "online", "--via-menus", "--autoplay", "--players", "2", "--record", "r.jsonl"},
        {"--headless", "--play", "online", "--players", "3", "--autoplay", "--via-menus",
         "--leave-after", "20", "--speed", "20"},
        {"--headless", "--replay", "r.jsonl"},
        {"--replay", "r.jsonl", "--screenshot", "x.png", "--at-move", "12"},
        // The help and the version are answered whatever else the line asks for.
        {"--headless", "--help"},
        {"--version", "--afk"},
    };
    for (const auto& args : lines) {
        std::string error;
        std::optional<Options> o = Parse(args, error);
        // A refused line is reported with its reason and the loop goes on, so one run shows every
        // line that fails.
        EXPECT_TRUE(o) << error;
    }
    std::string error;
    // A name of exactly 32 bytes is the longest allowed, and it must arrive uncut.
    std::optional<Options> o = Parse(
        {"--play", "online", "--name", std::string(32, 'z'), "--server", "10.0.0.2:9000"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->name.size(), 32u);
    // Host and port are kept together as the text that was given.
    EXPECT_EQ(o->server, "10.0.0.2:9000");

    o = Parse({"--play", "vsai", "--fps", "144", "--frame-stats", "frames.csv"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->fps, 144);
    EXPECT_EQ(o->frameStats, "frames.csv");
    // The lowest rate that is accepted; 0 is refused in the table above.
    o = Parse({"--fps", "1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->fps, 1);
    // Without the option the field stays empty instead of holding a default number. Reading
    // through the result at once relies on the empty command line being accepted, which the loop
    // above has checked.
    EXPECT_FALSE(Parse({}, error)->fps);  // the display's rate
}

TEST(OptionsTest, TheHelpListsEveryOptionAndEveryExitCode) {
    const std::string help = UsageText();
    for (const char* option :
         {"--headless", "--seed",     "--play",        "--players",    "--theme",       "--party",

          "--board",    "--autoplay", "--afk",         "--via-menus",  "--leave-after", "--server",
          "--name",     "--speed",    "--max-seconds", "--screenshot", "--at-frame",    "--scene",
          "--record",   "--replay",   "--at-move",     "--fps",        "--frame-stats", "--version",
          "--help"}) {
        // The two spaces tie the search to an entry of the list; an option named in running text
        // after a single space does not match.
        const size_t at = help.find(std::string("  ") + option);
        ASSERT_NE(at, std::string::npos) << option;
        // Looks at the character right behind the name, past the two spaces. This tells an option
        // from a longer one with the same beginning: if the search for --play met only --players,
        // the character here would be an e and the check would fail. At the very end of the text a
        // string yields a null character, which fails as well.
        const char after = help[at + 2 + std::strlen(option)];
        EXPECT_TRUE(after == ' ' || after == ',') << option;
    }
    // The space after each number keeps 1 from being found in 130 or 143.
    for (const char* code : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  130 ", "  143 "}) {
        EXPECT_NE(help.find(code), std::string::npos) << "exit code" << code;
    }
}

TEST(OptionsTest, TheProgramRefusesWithOneReasonAUsageLineAndStatus2) {
    const std::string homeward = std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward";
    struct Case {
        std::string args;
        std::string reason;
    };
    // The arguments are shell text here, so the two single quotes reach the program as an empty
    // argument. The three cases stand for a malformed value, a number that is not finite and one
    // out of range.
    for (const Case& c : {Case{"--headless --play online --server ''", "--server takes HOST:PORT"},
                          Case{"--headless --play vsai --speed inf", "--speed takes"},
                          Case{"--headless --play vsai --party 99", "--party takes 0..7"}}) {
        // Both streams are joined, so the check sees everything the program prints, wherever it
        // goes.
        const std::string cmd = homeward + " " + c.args + " 2>&1";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::array<char, 4096> buf;
        while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int status = pclose(p);
        // Only a normal exit carries a status to compare; a program ended by a signal fails here
        // first.
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args << "\n" << out;
        // One line with the reason, then the usage line: nothing of the game started.
        const size_t firstLine = out.find('\n');
        ASSERT_NE(firstLine, std::string::npos) << out;
        EXPECT_TRUE(out.starts_with("homeward: ")) << out;
        // Searches the first line alone, so the same words in the usage line would not count.
        EXPECT_NE(out.substr(0, firstLine).find(c.reason), std::string::npos) << out;
        // The rest must equal the usage line to its last character, so any further output, such as
        // a start-up message, fails the test.
        EXPECT_EQ(out.substr(firstLine + 1), UsageLine()) << out;
    }
}

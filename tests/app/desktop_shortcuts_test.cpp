/*
 * Checks that desktop keys turn into taps on named objects. The first test lets a queued tap run
 * through a live match and then reads the queued taps directly; the second compares the handler's
 * answer with whether its target exists.
 */
#include "app/desktop_shortcuts.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "match/match_fixture.h"

using platform::Key;

namespace {

// The objects the queued taps aim at, by name.
std::vector<std::string> TapTargets(platform::Device& d) {
    std::vector<std::string> out;
    for (const auto& e : d.input.TakeEvents()) {
        // The target can be gone by the time the queue is read, so it is checked before its name
        // is taken.
        if (e.kind == platform::Input::Event::Kind::TapOn && e.target.Get()) {
            out.push_back(e.target.Get()->name);
        }
    }
    return out;
}

}  // namespace

TEST(DesktopShortcutsTest, SpaceRollsForTheLocalSeatAndNumbersPickItsTokens) {
    MatchHarness m({});
    platform::Device& d = m.h.device();
    // The wait has to end on the local seat's own open roll, with the dice and tokens at rest; at
    // any other moment Space would have no roll to start.
    ASSERT_TRUE(m.h.StepUntil(
        [&] {
            GameManager& gm = m.gm();
            return gm.isStarted && gm.currentPlayer &&
                   gm.currentPlayer->playerType == gm.mePlayer && gm.waitingForRoll && gm.dice &&
                   !gm.dice->isRolling && !gm.moveInProgress;
        },
        20000));
    const std::string me = ToString(m.gm().mePlayer);
    ASSERT_TRUE(HandleDesktopShortcut(d, Key::Space));
    // Marks the end of the match log, so that an earlier roll by the same seat cannot satisfy the
    // search below.
    const size_t before = m.lines.size();
    m.h.Step(240);
    const bool rolled =
        std::any_of(m.lines.begin() + before, m.lines.end(), [&](const std::string& l) {
            return l.find("\"e\":\"roll\",\"seat\":\"" + me + "\"") != std::string::npos;
        });
    EXPECT_TRUE(rolled) << "the local seat rolled";

    EXPECT_TRUE(HandleDesktopShortcut(d, Key::Num3));
    EXPECT_TRUE(HandleDesktopShortcut(d, Key::Num1));
    // No frame runs between the keys and this check, so both taps are still queued, in the order
    // of the keys.
    EXPECT_EQ(TapTargets(d),
              (std::vector<std::string>{"Token-" + me + "-3", "Token-" + me + "-1"}));
}

TEST(DesktopShortcutsTest, EscapeTapsThePauseButtonWhenThereIsOne) {
    MatchHarness m({});
    platform::Device& d = m.h.device();
    TapTargets(d);
    const bool hadPause = d.Find("PauseButton") != nullptr;
    // The return value tells whether the key did something, so it has to be false when there is no
    // button to tap.
    EXPECT_EQ(HandleDesktopShortcut(d, Key::Escape), hadPause);
    if (!hadPause) d.CreateObject("PauseButton");
    EXPECT_TRUE(HandleDesktopShortcut(d, Key::Escape));
    EXPECT_EQ(TapTargets(d).back(), "PauseButton");
    EXPECT_FALSE(HandleDesktopShortcut(d, Key::Left)) << "not a shortcut";
}

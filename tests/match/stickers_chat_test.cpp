// Stickers and quick chat in a real match scene: the menus, the displays' hiding and the shared
// cool-down, driven through the buttons a player taps.
#include <string>

#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

// Drives the sticker and phrase displays in a running match scene and checks what the player would
// see after set stretches of stepped time. Taps go through the harness to named scene objects,
// while direct calls on the game manager reach the paths a tap cannot. Phrases and stickers share
// one cool-down of 5 s, and a phrase leaves the screen after 3 s, so the stepped times are chosen
// to fall just before or after those limits. The constructor steps one frame before a test body
// runs, because the scene sets itself up in its first frame.
class StickersChatTest : public testing::Test {
  protected:
    StickersChatTest() : m(MatchSetup{}) { m.h.Step(); }

    // Searches inactive objects too, so a hidden object gives a plain false while a misspelt name
    // also fails the test.
    bool Shown(const std::string& name) {
        platform::GameObject* o = m.h->FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
    // The assertion returns from this helper only, so a test carries on after a missed tap and
    // reports its later checks as well.
    void Tap(const std::string& name) { ASSERT_TRUE(m.h.Tap(name)) << "no active " << name; }
    // Indexes the lists without a range check, so the pair must name an existing sticker.
    platform::SpritePtr Sticker(int party, int position) {
        return m.gm().partyStickersList[party].partyStickerArray[position];
    }

    MatchHarness m;
};

TEST_F(StickersChatTest, APhraseStartsTheCooldownThatRefusesStickersUntilItRunsOut) {
    platform::Device::Scope scope(m.h.device());
    GameManager& gm = m.gm();
    Tap("ChatButton");
    ASSERT_TRUE(Shown("ChatMenu"));
    Tap("ChatPhrase1");
    EXPECT_FALSE(Shown("ChatMenu"));
    EXPECT_TRUE(Shown("ChatDisplay"));
    EXPECT_EQ(gm.chatDisplayText->text, "Nice move!");
    EXPECT_TRUE(gm.chatStickerCooldown);
    EXPECT_FALSE(gm.stickerButton->interactable);
    EXPECT_FALSE(gm.chatButton->interactable);
    EXPECT_EQ(gm.stickerCDImage->fillAmount(), 1);
    EXPECT_EQ(gm.chatCDImage->fillAmount(), 1);

    m.h.StepSeconds(3.05f);
    EXPECT_FALSE(Shown("ChatDisplay")) << "a phrase shows for 3 s";

    m.h.StepSeconds(0.95f);  // 4 s after the phrase
    // 4 s of the 5 s have passed, so 1 / 5 = 0.2 of the ring is left.
    EXPECT_NEAR(gm.stickerCDImage->fillAmount(), 0.2f, 0.01f);
    // The button is still active and can be found, so the tap itself succeeds; only its
    // interactable flag keeps the menu shut.
    Tap("StickerButton");
    EXPECT_FALSE(Shown("StickerMenu")) << "the buttons are not usable during the cool-down";
    // Calling the method directly goes round the disabled button and shows that the refusal also
    // sits in ShowEmoji itself.
    gm.ShowEmoji(gm.stickerMenuImages[0]);
    EXPECT_FALSE(Shown("EmojiDisplay")) << "a sticker 4 s after a phrase is refused";
    // A restart would put the remaining time back to 5 instead of 1.
    EXPECT_NEAR(gm.chatStickerCurrentCD, 1, 0.02f) << "and does not restart the cool-down";

    m.h.StepSeconds(1.0f);
    EXPECT_FALSE(gm.chatStickerCooldown);
    EXPECT_TRUE(gm.stickerButton->interactable);
    EXPECT_TRUE(gm.chatButton->interactable);
    EXPECT_EQ(gm.chatCDImage->fillAmount(), 0);
    Tap("StickerButton");
    Tap("Sticker4");
    EXPECT_TRUE(Shown("EmojiDisplay"));
    EXPECT_FALSE(Shown("StickerMenu"));
    EXPECT_EQ(gm.emojiDisplayImage->sprite, Sticker(2, 4)) << "the local party's sticker";
    EXPECT_TRUE(gm.chatStickerCooldown);
}

TEST_F(StickersChatTest, AnEarlierHidingStillFallsDueWhenANewerStickerReplacedTheFirst) {
    platform::Device::Scope scope(m.h.device());
    GameManager& gm = m.gm();
    gm.ShowEmojiRPC(5, 0);
    m.h.StepSeconds(2);
    // The first sticker is due to go at 3 s and this one arrives at 2 s. The checks fall at 2.9 s,
    // still shown, and 3.05 s, hidden.
    gm.ShowEmojiRPC(5, 1);
    EXPECT_EQ(gm.emojiDisplayImage->sprite, Sticker(5, 1));
    m.h.StepSeconds(0.9f);
    EXPECT_TRUE(Shown("EmojiDisplay"));
    m.h.StepSeconds(0.15f);
    EXPECT_FALSE(Shown("EmojiDisplay")) << "hidden with the first sticker's hiding, 1 s after";

    // A pair that names no sticker is dropped.
    gm.ShowEmojiRPC(9, 0);
    gm.ShowEmojiRPC(0, 6);
    EXPECT_FALSE(Shown("EmojiDisplay"));
    EXPECT_TRUE(m.h.LogContains("ShowEmojiRPC: no sticker 0 of party 9"));

    // Sprites and pairs: the first match by party, then position.
    EXPECT_EQ(gm.GetIndexesFromPartySticker(Sticker(3, 4)), std::make_pair(3, 4));
    // A sprite that belongs to no party's stickers gives the pair -1, -1, and a negative party
    // gives a null sprite in return.
    EXPECT_EQ(gm.GetIndexesFromPartySticker(gm.partySpriteList.front()), std::make_pair(-1, -1));
    EXPECT_EQ(gm.GetPartyStickerFromIndexes(-1, 0), nullptr);
}

TEST_F(StickersChatTest, TheTwoMenusExcludeEachOther) {
    platform::Device::Scope scope(m.h.device());
    Tap("StickerButton");
    EXPECT_TRUE(Shown("StickerMenu"));
    Tap("ChatButton");
    EXPECT_TRUE(Shown("ChatMenu"));
    EXPECT_FALSE(Shown("StickerMenu"));
    Tap("ChatButton");
    EXPECT_FALSE(Shown("ChatMenu"));
    EXPECT_FALSE(Shown("StickerMenu")) << "closing one menu does not open the other";
    Tap("StickerButton");
    Tap("StickerButton");
    EXPECT_FALSE(Shown("StickerMenu"));
    // One sound for each of the five taps, whether it opened, switched or closed a menu.
    EXPECT_EQ(m.h->nullAudio()->CountPlayed("back"), 5);
}

TEST_F(StickersChatTest, TheCooldownStandsStillWhileTheMatchDoes) {
    struct Case {
        const char* name;
        bool GameManager::*flag;
        // The value of the flag that stops the clock. The intro flag works the other way round
        // from the other two: false means the match has not started.
        bool pausedWhen;
    };
    const Case cases[] = {{"advert on screen", &GameManager::watchingAdRightNow, true},
                          {"match over", &GameManager::gameOver, true},
                          {"variant intro up", &GameManager::didVariantGameStart, false}};
    platform::Device::Scope scope(m.h.device());
    GameManager& gm = m.gm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case may have left running, since a cool-down still under way
        // would refuse the phrase.
        gm.TurnOffChatStickerCooldown();
        gm.ShowChat(gm.chatDisplayText);  // any label will do
        m.h.StepSeconds(1);
        const float left = gm.chatStickerCurrentCD;
        gm.*c.flag = c.pausedWhen;
        // Twice the whole cool-down, so a clock that still ran would certainly have finished.
        m.h.StepSeconds(10);
        EXPECT_TRUE(gm.chatStickerCooldown);
        // Compared exactly: not even one frame's time may be taken off during the pause.
        EXPECT_EQ(gm.chatStickerCurrentCD, left);
        // Lets the clock run again and also leaves the flag harmless for the next case. About 4 s
        // remain, which the 4.1 s below use up.
        gm.*c.flag = !c.pausedWhen;
        m.h.StepSeconds(4.1f);
        EXPECT_FALSE(gm.chatStickerCooldown);
    }
}

}  // namespace

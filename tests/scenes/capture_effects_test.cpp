// What a capture shows in the match scene: a burst where the captured token stood, with the
// capture's cue, and a flash where it comes back in its yard a second later.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "assets/effect_art.h"
#include "assets/piece_art.h"
#include "assets/sounds.h"
#include "match/match_fixture.h"
#include "match/node.h"
#include "match/spawn_node.h"
#include "platform/draw/scene_drawer.h"
#include "platform/render.h"

namespace {

using platform::GameObject;
using platform::Vector3;

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The effect of that kind showing now, and its colour.
GameObject* FindEffect(platform::Device& d, const std::string& kind, PlayerType* colour) {
    for (PlayerType c : ALL_COLOURS) {
        if (GameObject* o = d.Find(kind + "-" + ToString(c))) {
            if (colour) *colour = c;
            return o;
        }
    }
    return nullptr;
}

// The drawn parts of an effect: renderers that are on, with something to see.
int VisibleParts(GameObject& effect) {
    int n = 0;
    for (auto* r : effect.GetComponentsInChildren<platform::MeshRenderer>()) {
        n += r->enabled && r->gameObject().activeInHierarchy() && r->material &&
             r->material->color.a > 0.05f;
    }
    for (auto* s : effect.GetComponentsInChildren<platform::SpriteRenderer>()) {
        n += s->enabled && s->gameObject().activeInHierarchy() && s->color.a > 0.05f;
    }
    return n;
}

int CaptureCues(platform::NullAudioBackend& audio) {
    return audio.CountPlayed(assets::CueClip(AudioName::Game_Cut_Another_Player_1)->name) +
           audio.CountPlayed(assets::CueClip(AudioName::Game_Cut_Another_Player_2)->name) +
           audio.CountPlayed(assets::CueClip(AudioName::Game_Another_Player_Cut_Me)->name);
}

}  // namespace

TEST(CaptureEffectsTest, ABurstWhereTheTokenWasTakenAndAFlashWhereItComesBack) {
    MatchSetup setup;
    setup.seed = 3;
    MatchHarness m(setup);
    platform::Device& d = m.h.device();
    platform::Device::Scope scope(d);
    GameManager& gm = m.gm();

    PlayerType victim = PlayerType::RED;
    GameObject* burst = nullptr;
    int cuesBefore = 0;
    for (int i = 0; i < 200000 && !burst && !gm.gameOver; ++i) {
        cuesBefore = CaptureCues(*d.nullAudio());
        m.robot->Tick();
        m.h.Step();
        burst = FindEffect(d, "CaptureEffect", &victim);
    }
    ASSERT_NE(burst, nullptr) << "no capture in the whole match";

    // The burst stands over the square where the captured token stood, and is seen.
    const Vector3 at = burst->transform.position();
    const Node* square = nullptr;
    for (Node* n : d.FindObjectsOfType<Node>()) {
        if (!square || FlatDistance(n->GetPosition(), at) < FlatDistance(square->GetPosition(), at))
            square = n;
    }
    ASSERT_NE(square, nullptr);
    EXPECT_LT(FlatDistance(square->GetPosition(), at), 0.9f)
        << "over " << square->gameObject().name;
    EXPECT_GT(VisibleParts(*burst), 3);
    platform::draw::SceneDrawer drawer;
    const int withBurst = drawer.Build(d).TriangleCount();
    burst->SetActive(false);
    const int without = drawer.Build(d).TriangleCount();
    burst->SetActive(true);
    EXPECT_GT(withBurst, without) << "the burst draws on the screen";

    // The capturing token arrives with the capture's cue while the burst plays.
    const int before = cuesBefore;
    ASSERT_TRUE(m.h.StepUntil([&] { return CaptureCues(*d.nullAudio()) > before; }, 120));
    EXPECT_NE(d.Find(burst->name), nullptr);

    // A second after the capture the token is back in its yard, with a flash there.
    GameObject* flash = nullptr;
    PlayerType returned = PlayerType::RED;
    ASSERT_TRUE(m.h.StepUntil(
        [&] { return (flash = FindEffect(d, "ReturnEffect", &returned)) != nullptr; }, 90));
    EXPECT_EQ(returned, victim);
    const Vector3 back = flash->transform.position();
    float nearest = 1e9f;
    for (const auto& slot : gm.spawnNodesByColour[static_cast<int>(victim)]) {
        nearest = std::min(nearest, FlatDistance(slot->transform.position(), back));
    }
    EXPECT_LT(nearest, 0.5f) << "the flash is on a yard slot of the captured colour";
    EXPECT_GT(VisibleParts(*flash), 1);

    // Both play out in under a second and are gone three seconds after they began.
    const std::string flashName = flash->name;  // the object goes with the effect
    m.h.StepSeconds(assets::RETURN_FLASH_SECONDS + 0.05f);
    EXPECT_EQ(VisibleParts(*flash), 0);
    m.h.StepSeconds(2.3f);
    EXPECT_EQ(d.FindIncludingInactive(flashName), nullptr);
}

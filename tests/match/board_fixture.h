#pragma once

#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/node.h"
#include "match/spawn_node.h"
#include "match/token_component.h"
#include "platform/physics.h"
#include "scenes/board_builder.h"
#include "services/audio_manager.h"
#include "services/game_audio.h"
#include "support/harness.h"

// A match scene reduced to what the board needs: the graph, a controller with a die, the sound
// holders and seats built by hand (the set-up of a real match is not involved).
class BoardFixture : public ::testing::Test {
  protected:
    static constexpr const char* STEP_CLIP = "token-step";

    void SetUp() override {
        h.BuildScene("Board", [this](platform::Device& d) {
            graph = board::Build(d);
            auto* sound = d.CreateObject("Sound")->AddComponent<AudioManager>();
            for (int i = 0; i < AUDIO_NAME_COUNT; ++i) {
                sound->soundAudioClipArray.push_back(
                    platform::AudioClip::Silent("cue-" + std::to_string(i), 0.5f));
            }
            gameAudio = d.CreateObject("GameAudio")->AddComponent<GameAudio>();
            gameAudio->palyerMoveClip = platform::AudioClip::Silent(STEP_CLIP, 0.2f);
            gm = d.CreateObject("GameManager")->AddComponent<GameManager>();
            gm->dice = d.CreateObject("Dice")->AddComponent<DiceCube>();
        });
        h.Step();  // Start of the squares and the sound manager
    }

    // A token object as the match scene makes it: a tap box, a trigger volume, the behaviour.
    platform::GameObject* MakeTokenObject(PlayerType colour, int k) {
        platform::GameObject* o =
            h->CreateObject(std::string(ToString(colour)) + "-token-" + std::to_string(k + 1));
        o->AddComponent<platform::BoxCollider>()->size = {0.8f, 1.6f, 0.8f};
        auto* trigger = o->AddComponent<platform::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.4f;
        o->AddComponent<platform::Animator>();
        auto* tc = o->AddComponent<TokenComponent>();
        tc->tokenAnimator = o->GetComponent<platform::Animator>();
        return o;
    }

    std::shared_ptr<Player> AddSeat(PlayerType colour) {
        const int c = static_cast<int>(colour);
        std::array<platform::GameObject*, 4> slots{}, objects{};
        for (int k = 0; k < 4; ++k) {
            slots[k] = &graph.yards[c][k]->gameObject();
            objects[k] = MakeTokenObject(colour, k);
        }
        auto p = std::make_shared<Player>(colour, slots, objects);
        gm->players.push_back(p);
        return p;
    }

    // Puts a token on a square directly, as if it had moved there.
    void Place(Token& t, Node* square) {
        t.Spawn();
        square->AddPlayer(&t);
        t.tokenTransform->transform.SetPosition(square->GetPosition());
    }

    int StepSounds() { return h->nullAudio()->CountPlayed(STEP_CLIP); }

    test::Harness h;
    board::Graph graph;
    GameManager* gm = nullptr;
    GameAudio* gameAudio = nullptr;
};

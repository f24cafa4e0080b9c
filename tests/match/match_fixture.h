/*
 * Runs a real match scene from a handful of settings and collects each line its record reports.
 * The settings go into the static match fields of the harness device, and the scene loaded
 * afterwards plays by them. From there a test steps the frames itself or lets PlayToEnd alternate
 * the robot's tick with a frame, then reads the lines or the record.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/robot.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/roll_dice_button.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"
#include "support/harness.h"
#include "ui/main_menu_ui.h"

// A real match scene on a harness device, with the match record captured in memory and the
// robot available to play.
struct MatchSetup {
    GameMode mode = GameMode::vsai;
    int players = 4;
    int party = 2;
    bool timed = false;
    bool turns = false;
    bool filmy = false;
    uint64_t seed = 1;
};

class MatchHarness {
  public:
    explicit MatchHarness(const MatchSetup& s) {
        platform::Device::Scope scope(h.device());
        h.Seed(s.seed);
        RegisterScenes(h.device());
        // The callback keeps this, so the harness must stay at one address for as long as the
        // record may report.
        record = std::make_shared<MatchRecord>([this](const std::string& l) { lines.push_back(l); },
                                               s.seed);
        MatchRecord::current = record;
        GameManager::NumberOfPlayers = s.players;
        GameManager::gameMode = s.mode;
        GameManager::selectedPartyIndex = s.party;
        GameManager::IsFirstVariant = s.timed;
        GameManager::IsSecondVariant = s.turns;
        MainMenuUI::selectedMode = s.filmy ? MainMenuUI::Mode::Filmy : MainMenuUI::Mode::Political;
        h->LoadSceneNow(s.filmy ? match_scene::FILMY : match_scene::POLITICAL);
        robot = std::make_unique<Robot>(h.device(), s.mode == GameMode::local);
    }

    GameManager& gm() {
        platform::Device::Scope scope(h.device());
        return *GameManager::instance.Get().Get();
    }

    // Plays with the robot until the match ends; false if it did not within maxFrames.
    bool PlayToEnd(int maxFrames = 400000, float dt = test::Harness::STEP) {
        // The end is looked for before each step, so a match that is already over returns true
        // without another frame.
        platform::Device::Scope scope(h.device());
        for (int i = 0; i < maxFrames; ++i) {
            if (GameManager* g = GameManager::instance.Get().Get();
                g && g->gameOver && record->ended())
                return true;
            robot->Tick();
            h->Step(dt);
        }
        return false;
    }

    // Declared first and so destroyed last, after the robot built on its device.
    test::Harness h;
    std::shared_ptr<MatchRecord> record;
    std::vector<std::string> lines;
    std::unique_ptr<Robot> robot;
};

/*
 * Keeps the present match's start data, theme and ended flag, which OnMatchStarted sets and the
 * later callbacks read to decide what an event earns. Awards go through Earn, which drops ids
 * already unlocked, so a callback may ask for the same one again and again. The capture total is
 * kept in the device's preference store and grows across matches.
 */
#include "app/achievement_events.h"

#include <algorithm>
#include <cstdint>  // Required for: INT32_MAX [the capture count]
#include <utility>  // Required for: exchange

#include "platform/pref_store.h"
#include "template/achievement_ids.h"
#include "template/achievement_manager.h"
#include "template/local_data_manager.h"

using namespace achievement_ids;

AchievementEvents::AchievementEvents(platform::Device& device) : device_(device) {
    platform::Device::Scope scope(device_);
    MatchEvents::Add(this);
}

AchievementEvents::~AchievementEvents() {
    platform::Device::Scope scope(device_);
    MatchEvents::Remove(this);
}

void AchievementEvents::ProgramStarted() {
    platform::Device::Scope scope(device_);
    if (LocalDataManager::IsFirstTime(*device_.prefs)) Earn(FIRST_LAUNCH);
}

void AchievementEvents::OnMatchStarted(const MatchStart& start) {
    match_ = start;
    // The theme is copied at the start, so a later change of the menu's selection does not alter
    // what a win earns.
    theme_ = MainMenuUI::selectedMode.Get();
    ended_ = false;
}

bool AchievementEvents::PlayedHere(PlayerType seat) const {
    if (!match_) return false;
    if (match_->mode == GameMode::local) {
        return std::find(match_->seats.begin(), match_->seats.end(), seat) != match_->seats.end();
    }
    return seat == match_->localSeat;
}

int AchievementEvents::StoredCaptures() const {
    const int stored = device_.prefs->GetInt(CAPTURES_KEY, 0);
    if (stored >= 0) return stored;
    device_.log.Warning("The stored capture count (" + std::to_string(stored) +
                        ") is no count: counting again from 0");
    return 0;
}

void AchievementEvents::OnMoveEnded(PlayerType seat, const std::vector<PlayerType>& captured) {
    if (captured.empty() || !PlayedHere(seat)) return;
    Earn(FIRST_CAPTURE);
    const int stored = StoredCaptures();
    // Tested by subtraction because the sum itself could overflow: with 2 captured and INT32_MAX -
    // 1 stored, the limit is INT32_MAX - 2, so the stored count stays as it is.
    const int captures = stored > INT32_MAX - static_cast<int>(captured.size())
                             ? stored
                             : stored + static_cast<int>(captured.size());
    // Kept with the store's next save, like the achievements themselves.
    device_.prefs->SetInt(CAPTURES_KEY, captures);
    if (captures >= CAPTURES_FOR_YARD_KEEPER) Earn(YARD_KEEPER);
}

void AchievementEvents::OnSeatFinished(PlayerType seat, int place) {
    if (place != 1 || !PlayedHere(seat)) return;
    Earn(FIRST_WIN);
    if (theme_ == MainMenuUI::Mode::Political) Earn(ELECTION_WIN);
    if (theme_ == MainMenuUI::Mode::Filmy) Earn(FILM_WIN);
    // PlayedHere has already turned away the case of no match, so match_ holds a value here.
    if (match_->seats.size() == 4) Earn(FULL_TABLE_WIN);
}

void AchievementEvents::OnMatchEnded(const std::vector<PlayerType>&, MatchEndReason) {
    // The exchange sets ended_ on the first report; a repeat earns nothing until the next
    // OnMatchStarted clears it.
    if (!match_ || std::exchange(ended_, true)) return;
    Earn(FIRST_MATCH);
}

void AchievementEvents::Earn(const char* id) {
    AchievementManager* manager = AchievementManager::instance();
    if (manager && manager->IsUnlocked(id)) return;
    // Without a manager the post reports that the id is not defined.
    AchievementManager::Post(id);
}

#include "match/dice_cube.h"

#include <optional>

#include "match/game_manager.h"
#include "platform/device.h"
#include "platform/net/network_view.h"
#include "services/game_audio.h"

platform::Routine DiceCube::Roll(int fixValue, std::function<void()> callback) {
    GameManager* gm = GameManager::instance.Get().Get();
    isRolling = true;
    if (gm) gm->OnRollStarted();
    for (int i = 0; i < iterations; ++i) {
        if (fixValue == -1) {
            value = device().random.Range(1, 7);
            if (value == 6 && callback) callback();
        } else {
            value = fixValue;
        }
        for (int k = 0; k < 6; ++k) {
            if (k + 1 == value) {
                DiceAnimPlay();
                SetValue(k);
                if (GameManager::gameMode.Get() == GameMode::online) AnnounceFace(k);
            }
        }
        co_await platform::WaitForSeconds{iterationDelay};
    }
    // The six hint answers the six that was rolled, not a six that tumbled past on the way.
    if (value == 6 && gm) gm->CheckForTutorial2();
    isRolling = false;
    if (gm) gm->OnRollFinished(value);
}

platform::Routine DiceCube::RollToRoomValue(bool ownRoll) {
    GameManager* gm = GameManager::instance.Get().Get();
    isRolling = true;
    if (gm) gm->OnRollStarted();
    const int roll = gm ? gm->rollsPlayed() : 0;
    std::optional<int> landing;
    for (int step = 0;; ++step) {
        // The faces tumble freely and the last one is the value; a value still on its way keeps
        // the die tumbling until it arrives.
        if (step >= iterations - 1 && gm) landing = gm->ValueOfRoll(roll);
        value = landing ? *landing : device().cosmeticRandom.Range(1, 7);
        DiceAnimPlay();
        SetValue(value - 1);
        if (ownRoll) AnnounceFace(value - 1);
        co_await platform::WaitForSeconds{iterationDelay};
        if (landing || !gm || gm->gameOver) break;
        // Something else the room sent comes first (a departure that may end the turn or the
        // match): the die lets it through, and a value that follows is taken as it comes.
        if (step >= iterations - 1 && gm->HasWaitingRoomInputs()) break;
    }
    if (ownRoll && value == 6 && gm) gm->CheckForTutorial2();
    isRolling = false;
    if (gm) gm->OnRoomRollFinished(value);
}

void DiceCube::DiceAnimPlay() {
    if (diceAnim) diceAnim->SetTrigger("Tumble");
    if (GameAudio* audio = GameAudio::instance.Get().Get()) audio->DiceRollPlay();
}

void DiceCube::SetValue(int faceIndex) {
    if (faceIndex < 0 || faceIndex > 5) {
        Debug::LogWarning("Die face " + std::to_string(faceIndex) + " does not exist");
        return;
    }
    for (int k = 0; k < 6; ++k) {
        if (faces[k]) faces[k]->SetActive(k == faceIndex);
    }
}

void DiceCube::AnnounceFace(int faceIndex) {
    // The other members show the same tumble; outside a room there is nobody to tell.
    GameManager* gm = GameManager::instance.Get().Get();
    auto* view = gameObject().GetComponent<platform::net::NetworkView>();
    if (!gm || !view || !gm->InOnlineRoom()) return;
    // Sent to the others only, since Roll has already played the tumble and set the face here.
    view->Call("DiceAnimPlay", platform::net::Target::Others);
    view->Call("SetValue", platform::net::Target::Others, faceIndex);
}

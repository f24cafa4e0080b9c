// Party stickers and quick chat: the two menus, the displays that hide after a while and the
// cool-down the two share.
#include <string>

#include "match/game_manager.h"
#include "platform/device.h"
#include "platform/net/network_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/audio_name.h"

namespace {

void Show(platform::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

bool Shown(const platform::GameObject* o) {
    return o && o->activeSelf();
}

}  // namespace

// Opening one menu closes the other, so the two do not overlap; closing a menu leaves the other as
// it is. ToggleChatMenu mirrors this.
void GameManager::ToggleEmojiMenu() {
    if (stickerMenu) {
        const bool open = !Shown(stickerMenu);
        Show(stickerMenu, open);
        if (open) Show(chatMenu, false);
    }
    PlayCue(static_cast<int>(AudioName::Menu_Back_Pause_Exit));
}

void GameManager::ToggleChatMenu() {
    if (chatMenu) {
        const bool open = !Shown(chatMenu);
        Show(chatMenu, open);
        if (open) Show(stickerMenu, false);
    }
    PlayCue(static_cast<int>(AudioName::Menu_Back_Pause_Exit));
}

// Handles a press on a sticker button. The cool-down starts before the sprite is checked, so a
// press that sends nothing uses it too. Online the sticker travels as party and position numbers,
// and this method shows nothing itself: the display follows from ShowEmojiRPC.
void GameManager::ShowEmoji(platform::Image* image) {
    if (chatStickerCooldown) return;
    StartChatStickerCooldown();
    const platform::SpritePtr sprite = image ? image->sprite : nullptr;
    if (gameMode.Get() != GameMode::online) {
        ShowEmoji(sprite);
        return;
    }
    const auto [party, position] = GetIndexesFromPartySticker(sprite);
    if (party < 0) {
        Debug::LogWarning("ShowEmoji: the button's image is no party sticker; nothing is sent");
        return;
    }
    SendEmojiToRoom(party, position);
}

// Same path as for stickers, but the phrase itself is sent as text. A null label gives an empty
// phrase, which is still shown or sent.
void GameManager::ShowChat(platform::Text* label) {
    if (chatStickerCooldown) return;
    StartChatStickerCooldown();
    const std::string phrase = label ? label->text : std::string();
    if (gameMode.Get() != GameMode::online) {
        ShowChat(phrase);
        return;
    }
    SendChatToRoom(phrase);
}

// The operation is called by its name as a string, so renaming ShowEmojiRPC means changing the
// string as well. Outside a room the same method is called directly, which keeps the index check
// in both cases.
void GameManager::SendEmojiToRoom(int party, int position) {
    if (InOnlineRoom()) {
        networkView->Call("ShowEmojiRPC", platform::net::Target::All, party, position);
    } else {
        ShowEmojiRPC(party, position);  // alone, this device is the whole room
    }
}

void GameManager::SendChatToRoom(const std::string& phrase) {
    if (InOnlineRoom()) {
        networkView->Call("ShowChat", platform::net::Target::All, phrase);
    } else {
        ShowChat(phrase);  // alone, this device is the whole room
    }
}

void GameManager::ShowEmoji(platform::SpritePtr sprite) {
    // Invoke finds its target by name, so the hiding must be registered before it is scheduled;
    // the test keeps repeated showings from registering it again.
    if (!HasOperation("HideEmoji")) Expose("HideEmoji", [this] { HideEmoji(); });
    Show(emojiDisplay, true);
    Show(stickerMenu, false);
    if (emojiDisplayImage) emojiDisplayImage->sprite = std::move(sprite);
    // Every showing schedules its own hiding: a newer sticker goes with the older one's.
    Invoke("HideEmoji", CHAT_STICKER_DISPLAY_SECONDS);
    PlayCue(static_cast<int>(AudioName::Menu_Back_Pause_Exit));
}

// The entry point for stickers that arrive as numbers. Indexes that match no sticker here are
// logged and dropped before any display or menu changes.
void GameManager::ShowEmojiRPC(int i, int j) {
    platform::SpritePtr sprite = GetPartyStickerFromIndexes(i, j);
    if (!sprite) {
        Debug::LogWarning("ShowEmojiRPC: no sticker " + std::to_string(j) + " of party " +
                          std::to_string(i));
        return;
    }
    ShowEmoji(std::move(sprite));
}

void GameManager::ShowChat(const std::string& phrase) {
    if (!HasOperation("HideChat")) Expose("HideChat", [this] { HideChat(); });
    Show(chatDisplay, true);
    Show(chatMenu, false);
    if (chatDisplayText) {
        // A phrase may come from another member: it shows as written, its tags included.
        chatDisplayText->richText = false;
        chatDisplayText->text = phrase;
    }
    Invoke("HideChat", CHAT_STICKER_DISPLAY_SECONDS);
    PlayCue(static_cast<int>(AudioName::Menu_Back_Pause_Exit));
}

void GameManager::HideEmoji() {
    Show(emojiDisplay, false);
}

void GameManager::HideChat() {
    Show(chatDisplay, false);
}

// The reverse of GetPartyStickerFromIndexes: it returns the first party and position holding this
// very sprite, or -1 for both when there is none.
std::pair<int, int> GameManager::GetIndexesFromPartySticker(
    const platform::SpritePtr& sprite) const {
    // Tested first because an empty place in a sticker list would otherwise count as a match for a
    // null sprite.
    if (!sprite) return {-1, -1};
    for (size_t i = 0; i < partyStickersList.size(); ++i) {
        const auto& stickers = partyStickersList[i].partyStickerArray;
        for (size_t j = 0; j < stickers.size(); ++j) {
            if (stickers[j] == sprite) return {static_cast<int>(i), static_cast<int>(j)};
        }
    }
    return {-1, -1};
}

// Both indexes are checked at both ends, since they can come from another member's device; null
// tells the caller that there is no such sticker.
platform::SpritePtr GameManager::GetPartyStickerFromIndexes(int i, int j) const {
    if (i < 0 || i >= static_cast<int>(partyStickersList.size())) return nullptr;
    const auto& stickers = partyStickersList[i].partyStickerArray;
    if (j < 0 || j >= static_cast<int>(stickers.size())) return nullptr;
    return stickers[j];
}

void GameManager::ShowChatStickerCooldown(float fill) {
    if (stickerCDImage) stickerCDImage->SetFillAmount(fill);
    if (chatCDImage) chatCDImage->SetFillAmount(fill);
}

// Locks both buttons and refills the time, so a sticker also blocks chat and the other way round.
// The flag set here is what the two button methods test before they act.
void GameManager::StartChatStickerCooldown() {
    chatStickerCooldown = true;
    ShowChatStickerCooldown(1);
    if (chatButton) chatButton->interactable = false;
    if (stickerButton) stickerButton->interactable = false;
    chatStickerCurrentCD = CHAT_STICKER_COOLDOWN;
    // The clock loops without end once started, so it is started a single time; a second one would
    // subtract each frame's time twice and halve the cool-down.
    if (!chatStickerClockRunning_) {
        chatStickerClockRunning_ = true;
        StartCoroutine(ChatStickerClock());
    }
}

void GameManager::TurnOffChatStickerCooldown() {
    chatStickerCooldown = false;
    ShowChatStickerCooldown(0);
    if (chatButton) chatButton->interactable = true;
    if (stickerButton) stickerButton->interactable = true;
}

// The cool-down stands still after the match has ended, during an advert and before a variant has
// begun, under the same conditions that stop the match clocks in Update.
void GameManager::UpdateChatStickerCooldown(float dt) {
    if (!chatStickerCooldown || gameOver || watchingAdRightNow || !didVariantGameStart) return;
    chatStickerCurrentCD -= dt;
    // The fill is the share of time left, falling from 1 to 0; half the cool-down gives 0.5. A
    // last step below zero is corrected to 0 by the call that turns it off.
    ShowChatStickerCooldown(chatStickerCurrentCD / CHAT_STICKER_COOLDOWN);
    if (chatStickerCurrentCD <= 0) TurnOffChatStickerCooldown();
}

platform::Routine GameManager::ChatStickerClock() {
    // The cool-down's part of the controller's per-frame work, from the first sending on.
    for (;;) {
        // Waits before counting, so the frame in which the sticker or phrase was sent is not taken
        // off the cool-down.
        co_await platform::NextFrame{};
        UpdateChatStickerCooldown(device().time.deltaTime);
    }
}

/*
 * Steps the row of cards by rewriting its anchored position. Awake hooks the two buttons up to the
 * handlers; a handler reads the current x, either jumps to the opposite end or adds one step, and
 * then plays the click, even when there is no row to move.
 */
#include "ui/container_ui.h"

#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "services/audio_manager.h"

namespace {

void PlayClick() {
    if (AudioManager* audio = AudioManager::instance())
        audio->PlayOneShotAudio(AudioName::Menu_Play);
}

}  // namespace

void ContainerUI::Awake() {
    // The buttons may outlive the slider: a click after it is gone does nothing.
    const platform::Ref<ContainerUI> self(this);
    if (leftbutton) {
        leftbutton->onClick.AddListener([self] {
            if (ContainerUI* c = self.Get()) c->LeftButtonClicked();
        });
    }
    if (rightbutton) {
        rightbutton->onClick.AddListener([self] {
            if (ContainerUI* c = self.Get()) c->RightButtonClicked();
        });
    }
}

void ContainerUI::LeftButtonClicked() {
    if (containerTransform) {
        platform::Vector2& at = containerTransform->anchoredPosition;
        // The exact comparison works because x moves in whole steps of 708 from a start on that
        // grid: 0 becomes 708, and the next press jumps to -708.
        if (at.x == moveRight.x) {
            at = {moveLeft.x, moveLeft.y};
        } else {
            at = at + platform::Vector2{moveRight.x, moveRight.y};
        }
    }
    PlayClick();
}

void ContainerUI::RightButtonClicked() {
    if (containerTransform) {
        platform::Vector2& at = containerTransform->anchoredPosition;
        if (at.x == moveLeft.x) {
            at = {moveRight.x, moveRight.y};
        } else {
            at = at + platform::Vector2{moveLeft.x, moveLeft.y};
        }
    }
    PlayClick();
}

/*
 * Keeps the last pointer place in window coordinates and converts it only when a tap or the
 * frame's pointer is reported. SetGeometry supplies the scale and letterbox for that, so it must
 * run before events and again when a size changes. Handle updates the pointer state event by
 * event, and UpdatePointer then publishes the result.
 */
#include "platform/sdl/input_translator.h"

#include <algorithm>

namespace platform::sdl {

void InputTranslator::SetGeometry(int windowWidth, int windowHeight, int outputWidth,
                                  int outputHeight, int logicalWidth, int logicalHeight) {
    // Sizes are raised to at least 1, which keeps the divisions below defined for a window of no
    // size.
    windowSize_ = {static_cast<float>(std::max(1, windowWidth)),
                   static_cast<float>(std::max(1, windowHeight))};
    // A window 800 wide with 1600 output pixels gives 2, so window x 100 becomes pixel 200 before
    // the letterbox is applied.
    pixelsPerPoint_ = {std::max(1, outputWidth) / windowSize_.x,
                       std::max(1, outputHeight) / windowSize_.y};
    box_ = draw::Letterbox::Fit(logicalWidth, logicalHeight, outputWidth, outputHeight);
}

Vector2 InputTranslator::ToLogical(Vector2 windowPoint) const {
    return box_.ToLogical({windowPoint.x * pixelsPerPoint_.x, windowPoint.y * pixelsPerPoint_.y});
}

bool InputTranslator::OnPicture(Vector2 windowPoint) const {
    return box_.Contains({windowPoint.x * pixelsPerPoint_.x, windowPoint.y * pixelsPerPoint_.y});
}

std::optional<Key> KeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_1:
        case SDLK_KP_1:
            return Key::Num1;
        case SDLK_2:
        case SDLK_KP_2:
            return Key::Num2;
        case SDLK_3:
        case SDLK_KP_3:
            return Key::Num3;
        case SDLK_4:
        case SDLK_KP_4:
            return Key::Num4;
        case SDLK_F11:
            return Key::F11;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // + without shift on most layouts
        case SDLK_KP_PLUS:
            return Key::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_n:
            return Key::N;
        default:
            return std::nullopt;
    }
}

std::optional<Key> InputTranslator::Handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL also reports a touch as mouse events; taking both would push each tap twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            inside_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            // Only the place of release counts, wherever the press began; a release over a bar
            // moves the pointer but makes no tap.
            if (OnPicture(pointer_)) input.PushTap(ToLogical(pointer_));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window: 0.5 in a window 800 wide is 400.
            pointer_ = {e.tfinger.x * windowSize_.x, e.tfinger.y * windowSize_.y};
            inside_ = e.type != SDL_FINGERUP;  // a lifted finger points at nothing
            if (e.type == SDL_FINGERUP && OnPicture(pointer_)) input.PushTap(ToLogical(pointer_));
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) inside_ = false;
            if (e.window.event == SDL_WINDOWEVENT_ENTER) inside_ = true;
            break;
        case SDL_TEXTINPUT:
            input.PushText(e.text.text);
            break;
        case SDL_KEYDOWN:
            // Holding a key down counts as one press.
            if (e.key.repeat) break;
            if (std::optional<Key> k = KeyFor(e.key.keysym.sym)) {
                input.PushKey(*k);
                return k;
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

void InputTranslator::UpdatePointer(Input& input) const {
    // The place is passed on even when the pointer is absent; the flag tells whether it counts.
    const bool present = inside_ && OnPicture(pointer_);
    input.SetPointer(ToLogical(pointer_), present);
}

}  // namespace platform::sdl

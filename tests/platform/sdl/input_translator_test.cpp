/*
 * Feeds hand-made SDL events to the translator and checks what arrives in Input: taps, pointer,
 * keys and text. SetGeometry takes the window size in points, its size in pixels and the size of
 * the picture, and has to come before events with positions. Positions go from window points to
 * pixels, lose the letterbox bar and are scaled to the picture. Handle queues events in Input,
 * where TakeEvents collects them.
 */
#include "platform/sdl/input_translator.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace platform;
using platform::sdl::InputTranslator;

namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e;
    // SDL_Event is a union, so the whole of it is cleared; fields not set here then read as zero
    // instead of leftover stack bytes.
    std::memset(&e, 0, sizeof e);
    e.type = type;
    // Motion and button events keep their position in different members of the union, so the type
    // decides which one is filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event KeyDown(SDL_Keycode key, int repeat = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

std::vector<Vector2> Taps(Input& input) {
    std::vector<Vector2> out;
    for (const Input::Event& e : input.TakeEvents()) {
        if (e.kind == Input::Event::Kind::TapAt) out.push_back(e.point);
    }
    return out;
}

}  // namespace

TEST(InputTranslatorTest, ClicksAndFingersBecomeTapsThroughTheLetterbox) {
    InputTranslator t;
    Input input;
    // A window of 360 x 640 points drawn at twice the pixels: the picture fills it.
    t.SetGeometry(360, 640, 720, 1280, 720, 1280);
    // 180 x 320 points are 360 x 640 pixels, and the picture is drawn at scale 1.
    t.Handle(Mouse(SDL_MOUSEBUTTONUP, 180, 320), input);
    // A landscape window: the picture is 562.5 pixels wide in the middle, bars either side.
    t.SetGeometry(1600, 1000, 1600, 1000, 720, 1280);
    // Each bar is (1600 - 562.5) / 2 = 518.75 pixels wide, so x 100 is in the left one.
    t.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 500), input);  // in a bar: nothing
    // The scale is 1000 / 1280 = 0.78125: (800 - 518.75) / 0.78125 = 360 across and 750 / 0.78125
    // = 960 down.
    t.Handle(Mouse(SDL_MOUSEBUTTONUP, 800, 750), input);  // centre, three quarters down
    // SDL can send a mouse event as well for a touch. The finger event makes its own tap, so
    // counting this one too would double it.
    t.Handle(Mouse(SDL_MOUSEBUTTONUP, 800, 500, SDL_TOUCH_MOUSEID), input);  // made up by SDL
    SDL_Event finger;
    std::memset(&finger, 0, sizeof finger);
    finger.type = SDL_FINGERUP;
    // Finger positions are fractions of the window: 0.25 * 1000 = 250 pixels down, which is 320 in
    // the picture.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    t.Handle(finger, input);

    const std::vector<Vector2> taps = Taps(input);
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_FLOAT_EQ(taps[0].x, 360);
    EXPECT_FLOAT_EQ(taps[0].y, 640);
    EXPECT_FLOAT_EQ(taps[1].x, 360);
    EXPECT_FLOAT_EQ(taps[1].y, 960);
    EXPECT_FLOAT_EQ(taps[2].x, 360);
    EXPECT_FLOAT_EQ(taps[2].y, 320);
}

TEST(InputTranslatorTest, ReportsThePointerUntilItLeavesTheWindowOrThePicture) {
    InputTranslator t;
    Input input;
    t.SetGeometry(1600, 1000, 1600, 1000, 720, 1280);
    auto frame = [&] {
        // The pointer is brought up to date before the frame begins, so the frame sees the latest
        // position.
        t.UpdatePointer(input);
        input.BeginFrame(input.TakeEvents());
    };
    t.Handle(Mouse(SDL_MOUSEMOTION, 800, 250), input);
    frame();
    EXPECT_TRUE(input.pointerPresent());
    EXPECT_FLOAT_EQ(input.pointerPosition().x, 360);
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 320);

    t.Handle(Mouse(SDL_MOUSEMOTION, 50, 250), input);  // over a bar
    frame();
    EXPECT_FALSE(input.pointerPresent());

    // Back over the picture first, so that only the leave event can make the pointer absent.
    t.Handle(Mouse(SDL_MOUSEMOTION, 800, 250), input);
    SDL_Event leave;
    std::memset(&leave, 0, sizeof leave);
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    t.Handle(leave, input);
    frame();
    EXPECT_FALSE(input.pointerPresent());
}

TEST(InputTranslatorTest, PassesKnownKeysOnceAndTypedText) {
    InputTranslator t;
    Input input;
    EXPECT_EQ(t.Handle(KeyDown(SDLK_SPACE), input), Key::Space);
    EXPECT_EQ(t.Handle(KeyDown(SDLK_KP_ENTER), input), Key::Enter);
    EXPECT_EQ(t.Handle(KeyDown(SDLK_3), input), Key::Num3);
    EXPECT_EQ(t.Handle(KeyDown(SDLK_F11), input), Key::F11);
    EXPECT_EQ(t.Handle(KeyDown(SDLK_SPACE, 1), input), std::nullopt) << "a held key repeats";
    EXPECT_EQ(t.Handle(KeyDown(SDLK_q), input), std::nullopt);
    SDL_Event text;
    std::memset(&text, 0, sizeof text);
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "é!");
    t.Handle(text, input);

    const auto events = input.TakeEvents();
    // Four keys and one text: the repeat and the unknown key queued nothing.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].key, Key::Space);
    EXPECT_EQ(events[3].key, Key::F11);
    EXPECT_EQ(events[4].kind, Input::Event::Kind::Text);
    EXPECT_EQ(events[4].text, "é!");
}

#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/render.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

// The on-screen ROLL button as the player sees it: pressable exactly while a press would roll
// (the local seat may roll; in pass-and-play, any seat), dimmed while it would not, and out of
// sight while a finish or end panel covers the match (whose buttons take its place) and once the
// match has ended. It sits on an object that stays, and shows or hides the row it keeps.
class OnScreenRollButton : public platform::Behaviour {
  public:
    platform::Button* button = nullptr;
    platform::GameObject* row = nullptr;  // the button with its glow

    // Follows the roll controls after they have looked at the match this frame.
    void LateUpdate() override;
};

// The side of a bubble's body that its tail leaves from.
enum class TailSide { Top, Bottom, Left, Right };

// What a bubble is to be placed against, all in screen pixels.
struct BubbleAsk {
    platform::Vector2 size;    // the body
    platform::Vector2 target;  // the point the tail points at
    float reach = 0;           // the shortest way from the body to the target
    float margin = 0;          // how far the tail keeps from the body's ends (its corners)
    platform::Rect bounds;     // the body stays inside
    std::vector<platform::Rect> keepClear;  // the body covers none of these if it can help it
};

// Where a bubble goes: its body, and the tail from the body's edge to the target.
struct BubblePlace {
    platform::Rect body;
    TailSide side = TailSide::Bottom;
    platform::Vector2 tailBase;  // the middle of the tail where it leaves the body
    bool clear = false;          // the body covers nothing it should keep clear of
};

// The nearest place for a bubble's body beside its target, inside the bounds and clear of what
// it must not cover: tried above, below and to either side, each slid along and moved further
// out step by step. When no place is clear, the one that covers the least.
BubblePlace PlaceBubble(const BubbleAsk& ask);

// Several prompts that share the screen, shown one at a time, each in a bubble that points at
// what it asks the player to tap. Each prompt is an object that the game shows and hides as its
// rules say, holding the look that draws it; of the prompts that are up (and fit the moment),
// only the first in the order given is drawn, and the others wait until it goes.
class HintSlot : public platform::Behaviour {
  public:
    struct Prompt {
        platform::GameObject* prompt = nullptr;  // shown and hidden by the game
        platform::GameObject* look = nullptr;    // a child of prompt that draws it: the body
        // When set, the prompt is drawn only while this holds as well (a prompt to tap has no
        // place while a tap would do nothing).
        std::function<bool()> fits;
        // When set, the screen point (pixels) the prompt points at now; a prompt with nothing
        // to point at is passed over.
        std::function<std::optional<platform::Vector2>()> target;
        platform::Image* tail = nullptr;  // a child of look
    };
    std::vector<Prompt> prompts;  // first comes first

    // Interface elements the bubble keeps clear of while they show.
    std::vector<platform::GameObject*> keepClearOf;
    // Places on the screen (pixels) the bubble keeps clear of now, such as the local yard.
    std::function<std::vector<platform::Rect>()> keepClearOfBoard;
    // The tail's faces by the side it leaves from, its width and shortest length (canvas units).
    std::array<platform::SpritePtr, 4> tailSprites;
    float tailWidth = 36;
    float tailLength = 30;
    // Canvas units the body keeps from the edges of the slot's rectangle.
    float edgeMargin = 8;

    // Draws the first prompt that is up, after everything has had its say this frame, and puts
    // its bubble beside what it points at.
    void LateUpdate() override;
    // The prompt drawn this frame, or none.
    platform::GameObject* shown() const { return shown_; }
    // Where the shown prompt's bubble went this frame (pixels), when it points at something.
    const std::optional<BubblePlace>& placed() const { return placed_; }

  private:
    void Place(const Prompt& p, platform::Vector2 target);

    platform::GameObject* shown_ = nullptr;
    std::optional<BubblePlace> placed_;
};

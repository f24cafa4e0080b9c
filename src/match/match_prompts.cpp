/*
 * Runs the on-screen prompts once per frame: whether the roll button shows and can be pressed, and
 * which hint bubble is drawn and where. HintSlot picks at most one prompt per frame, asks it for
 * its target, and has Place convert the layout sizes to screen units. PlaceBubble then searches
 * for a body position near the target that covers as little as possible of the areas to keep
 * clear. Place converts the answer back to layout units and stretches the tail from the body
 * towards the target.
 */
#include "match/match_prompts.h"

#include <algorithm>
#include <cmath>

#include "match/game_manager.h"
#include "match/roll_dice_button.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

using platform::Rect;
using platform::Vector2;

void OnScreenRollButton::LateUpdate() {
    GameManager* gm = GameManager::instance.Get().Get();
    if (!button || !gm) return;
    // A replay is played from its record alone: nobody rolls on the button.
    bool covered = gm->gameOver || GameManager::replaying.Get();
    for (const platform::GameObject* panel :
         {gm->youWonPanel, gm->someoneElseWonPanel, gm->resultPanel, gm->defeatPanel}) {
        covered = covered || (panel && panel->activeInHierarchy());
    }
    // Equality means the row is in the wrong state, shown while covered or hidden while not, so
    // SetActive is called only on a change.
    if (row && row->activeSelf() == covered) row->SetActive(!covered);
    bool wouldRoll = false;
    // One control that would roll is enough to enable the button; with none, or only null entries,
    // it is disabled.
    for (const RollDiceButton* control : gm->Rolldice) {
        wouldRoll = wouldRoll || (control && control->RollsOnButton());
    }
    button->interactable = wouldRoll;
}

namespace {

// Shared area of two rectangles. {0, 0, 10, 10} and {6, 8, 10, 10} share 4 by 2, so 8; rectangles
// that merely touch give 0.
float Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Slides [start, start + length) into [lo, hi) where it fits; centres it where it does not.
float Within(float start, float length, float lo, float hi) {
    // A length of 120 in [0, 100) starts at -10 and sticks out equally at both ends. Returning
    // here also keeps the clamp's upper limit from falling below its lower one.
    if (length >= hi - lo) return lo + (hi - lo - length) * 0.5f;
    return std::clamp(start, lo, hi - length);
}

}  // namespace

// Tries distances from near to far, at each one the four sides, and on each side the slides. The
// first body that covers nothing is returned at once, so nearness outranks side and side outranks
// centring. If none is clear, the one with the least covered area wins.
BubblePlace PlaceBubble(const BubbleAsk& ask) {
    constexpr TailSide SIDES[] = {TailSide::Bottom, TailSide::Top, TailSide::Left, TailSide::Right};
    // How far out a body may stand (so that it can step over a yard around its target), and
    // the offsets along the target's side, nearest to centred first.
    constexpr int STEPS_OUT = 12;
    constexpr float SLIDES[] = {0, -0.2f, 0.2f, -0.4f, 0.4f, -0.6f, 0.6f, -0.8f, 0.8f};
    const Rect& b = ask.bounds;
    // A 200 by 80 body moves out 20 at a time, so a reach of 30 gives gaps from 30 to 250.
    const float stepOut = std::max(8.0f, std::min(ask.size.x, ask.size.y) * 0.25f);
    BubblePlace best;
    // Negative means no candidate has fitted yet; a real cover is never below 0.
    float bestCover = -1;
    for (int out = 0; out < STEPS_OUT; ++out) {
        const float gap = ask.reach + stepOut * static_cast<float>(out);
        for (TailSide side : SIDES) {
            const bool vertical = side == TailSide::Top || side == TailSide::Bottom;
            const float along = vertical ? ask.size.x : ask.size.y;
            const float across = vertical ? ask.size.y : ask.size.x;
            // The body's edge across from the target: the tail side faces the target.
            float edge = 0;
            // Screen y grows downwards. With the target at y 300, a gap of 30 and a height of 80,
            // the body above starts at 190 and ends at 270.
            switch (side) {
                case TailSide::Bottom:  // body above the target
                    edge = ask.target.y - gap - across;
                    break;
                case TailSide::Top:
                    edge = ask.target.y + gap;
                    break;
                case TailSide::Right:  // body left of the target
                    edge = ask.target.x - gap - across;
                    break;
                case TailSide::Left:
                    edge = ask.target.x + gap;
                    break;
            }
            const float lo = vertical ? b.y : b.x, hi = vertical ? b.y + b.height : b.x + b.width;
            // Only the direction away from the target is tested, with half a unit of tolerance;
            // Within handles the other direction.
            if (edge < lo - 0.5f || edge + across > hi + 0.5f) continue;  // off the screen
            const float alongLo = vertical ? b.x : b.y;
            const float alongHi = vertical ? b.x + b.width : b.y + b.height;
            const float t = vertical ? ask.target.x : ask.target.y;
            // How far the body's centre may shift with the tail still a margin away from its
            // corners: a side of 200 with a margin of 20 leaves 80, so a slide of 0.4 moves it 32.
            const float room = std::max(0.0f, along * 0.5f - ask.margin);
            for (float slide : SLIDES) {
                const float start =
                    Within(t - along * 0.5f + slide * room, along, alongLo, alongHi);
                Rect body = vertical ? Rect{start, edge, ask.size.x, ask.size.y}
                                     : Rect{edge, start, ask.size.x, ask.size.y};
                float cover = 0;
                for (const Rect& k : ask.keepClear) cover += Overlap(body, k);
                // A tie keeps the earlier candidate, which is nearer or tried first on its ring.
                if (bestCover >= 0 && cover >= bestCover) continue;
                bestCover = cover;
                best.body = body;
                best.side = side;
                best.clear = cover <= 0;
                // The inner max keeps the clamp's limits in order when the body is shorter than
                // two margins; the base then sits one margin from its start.
                const float baseAlong =
                    std::clamp(t, start + ask.margin,
                               std::max(start + ask.margin, start + along - ask.margin));
                switch (side) {
                    case TailSide::Bottom:
                        best.tailBase = {baseAlong, body.y + body.height};
                        break;
                    case TailSide::Top:
                        best.tailBase = {baseAlong, body.y};
                        break;
                    case TailSide::Right:
                        best.tailBase = {body.x + body.width, baseAlong};
                        break;
                    case TailSide::Left:
                        best.tailBase = {body.x, baseAlong};
                        break;
                }
                if (best.clear) return best;
            }
        }
    }
    if (bestCover < 0) {
        // Nowhere on the screen beside the target: the middle of the bounds, tail down.
        best.body = {b.x + (b.width - ask.size.x) * 0.5f, b.y + (b.height - ask.size.y) * 0.5f,
                     ask.size.x, ask.size.y};
        best.side = TailSide::Bottom;
        best.tailBase = {best.body.x + ask.size.x * 0.5f, best.body.y + ask.size.y};
    }
    return best;
}

// The order of prompts is their priority: the first that is active, fits and has a target where it
// needs one takes the slot. The prompt object carries the request and look is what is seen, so a
// losing prompt stays active and can win a later frame.
void HintSlot::LateUpdate() {
    shown_ = nullptr;
    placed_.reset();
    for (const Prompt& p : prompts) {
        if (!p.prompt) continue;
        bool draw = !shown_ && p.prompt->activeSelf() && (!p.fits || p.fits());
        std::optional<Vector2> target;
        if (draw && p.target) {
            target = p.target();
            // A prompt whose target is missing this frame leaves the slot free for the next one in
            // the list.
            draw = target.has_value();
        }
        if (draw) shown_ = p.prompt;
        if (p.look && p.look->activeSelf() != draw) p.look->SetActive(draw);
        if (draw && target && p.look) Place(p, *target);
    }
}

void HintSlot::Place(const Prompt& p, Vector2 target) {
    auto& area = platform::RectTransform::Of(gameObject());
    auto& look = platform::RectTransform::Of(*p.look);
    auto& holder = platform::RectTransform::Of(*p.prompt);
    const platform::UiFrame frame = holder.ScreenFrame();
    const Vector2 scale = frame.scale;
    // The divisions by scale below need it positive; placed_ stays empty in this case.
    if (scale.x <= 0 || scale.y <= 0) return;
    const Rect held = holder.ScreenRect();

    BubbleAsk ask;
    ask.size = {look.sizeDelta.x * scale.x, look.sizeDelta.y * scale.y};
    ask.target = target;
    ask.reach = tailLength * scale.y;
    ask.margin = tailWidth * scale.x;
    const Rect screen = area.ScreenRect();
    const float inset = edgeMargin * scale.x;
    ask.bounds = {screen.x + inset, screen.y + inset, screen.width - 2 * inset,
                  screen.height - 2 * inset};
    for (platform::GameObject* o : keepClearOf) {
        if (o && o->activeInHierarchy())
            ask.keepClear.push_back(platform::RectTransform::Of(*o).ScreenRect());
    }
    if (keepClearOfBoard) {
        for (const Rect& r : keepClearOfBoard()) ask.keepClear.push_back(r);
    }
    const BubblePlace place = PlaceBubble(ask);
    placed_ = place;

    // The body hangs from its parent's top-left corner.
    look.anchorMin = look.anchorMax = look.pivot = {0, 0};
    // Screen units become layout units: a body at x 340 in a holder at 100 with scale 2 gets 120.
    look.anchoredPosition = {(place.body.x - held.x) / scale.x, (place.body.y - held.y) / scale.y};
    if (!p.tail) return;

    // The tail runs from inside the body's edge (covering its rim, so the two read as one) to
    // just short of the target.
    const float width = tailWidth * scale.x;
    const float tuck = 10 * scale.x;
    const float shortOf = 6 * scale.x;
    const Vector2 base = place.tailBase;
    Rect tail;
    switch (place.side) {
        case TailSide::Bottom: {
            // The tip lies at least 4 beyond the base, so the tail keeps a positive length when
            // the target is very close. At scale 1, a base at y 270 and a target at 300 give a tip
            // at 294 and a tail from 260, 34 high.
            const float tip = std::max(base.y + 4, target.y - shortOf);
            tail = {base.x - width * 0.5f, base.y - tuck, width, tip - base.y + tuck};
            break;
        }
        case TailSide::Top: {
            // Mirrored: the tip is now the rectangle's start, and the tuck extends its far end
            // into the body.
            const float tip = std::min(base.y - 4, target.y + shortOf);
            tail = {base.x - width * 0.5f, tip, width, base.y + tuck - tip};
            break;
        }
        case TailSide::Right: {
            const float tip = std::max(base.x + 4, target.x - shortOf);
            tail = {base.x - tuck, base.y - width * 0.5f, tip - base.x + tuck, width};
            break;
        }
        case TailSide::Left: {
            const float tip = std::min(base.x - 4, target.x + shortOf);
            tail = {tip, base.y - width * 0.5f, base.x + tuck - tip, width};
            break;
        }
    }
    auto& tailRect = platform::RectTransform::Of(p.tail->gameObject());
    tailRect.anchorMin = tailRect.anchorMax = tailRect.pivot = {0, 0};
    // Measured from the body's corner, not the holder's, so the tail follows the body just placed.
    tailRect.anchoredPosition = {(tail.x - place.body.x) / scale.x,
                                 (tail.y - place.body.y) / scale.y};
    tailRect.sizeDelta = {tail.width / scale.x, tail.height / scale.y};
    // The sprites must be stored in the order of the TailSide values.
    p.tail->sprite = tailSprites[static_cast<size_t>(place.side)];
}

// The interface part of the scene drawer: canvases back to front, each graphic in its place.
#include <cmath>

#include "platform/device.h"
#include "platform/draw/image_geometry.h"
#include "platform/draw/scene_drawer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_group.h"

namespace platform::draw {

namespace {

// The colour of an element a person acts on, as its state shows it.
Color Tinted(Color c, SelectionState state) {
    switch (state) {
        case SelectionState::Normal:
            return c;
        case SelectionState::Highlighted:
            // Each channel moves a fifth of the way to full: 0.5 becomes 0.6, while 1 stays 1, so
            // a white element looks the same highlighted.
            return {c.r + (1 - c.r) * 0.2f, c.g + (1 - c.g) * 0.2f, c.b + (1 - c.b) * 0.2f, c.a};
        case SelectionState::Pressed:
            return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        case SelectionState::Disabled:
            // Alpha drops here too, so an opaque element ends at 0.55 and lets what lies behind it
            // show through.
            return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a * 0.55f};
    }
    return c;
}

// How long the caret of a focused field shows and hides, in real seconds.
constexpr double CARET_BLINK = 0.5;

}  // namespace

void SceneDrawer::DrawInterface(Device& device) {
    EventSystem* events = EventSystem::Of(device);
    if (!events) return;  // no canvas has woken yet
    const Text* caretText = nullptr;
    if (InputField* field = events->focusedField()) {
        // One cycle lasts 2 * 0.5 = 1 second: at 3.2 s the remainder 0.2 shows the caret, at 3.7 s
        // the remainder 0.7 hides it.
        const bool on = std::fmod(device.time.unscaledTime, 2 * CARET_BLINK) < CARET_BLINK;
        // In the hidden half caretText stays null, so no text matches it below.
        if (on) caretText = field->textComponent.Get();
    }
    for (Canvas* canvas : events->CanvasesInDrawOrder()) {
        for (Graphic* g : canvas->GraphicsInDrawOrder()) {
            if (g->IsDestroying()) continue;
            Rect rect = g->rectTransform().ScreenRect();
            std::optional<Rect> clip = g->ClipRect();
            // A group fading or sliding in: drawn moved, clipped with it, and see-through.
            const UiGroupLook group = GroupLookOf(g->gameObject());
            if (group.alpha <= 0.002f) continue;
            if (group.offset.x != 0 || group.offset.y != 0) {
                // The offset is scaled before it meets the screen rectangle: 10 at a scale factor
                // of 2 moves it by 20. The clip takes the same shift, so the same part of the
                // element stays visible.
                const Vector2 shift = group.offset * canvas->scaleFactor();
                rect.x += shift.x;
                rect.y += shift.y;
                if (clip) {
                    clip->x += shift.x;
                    clip->y += shift.y;
                }
            }
            // An absent clip means no limit, while a clip without area hides the graphic
            // completely.
            if (clip && (clip->width <= 0 || clip->height <= 0)) continue;
            if (clip && Intersect(*clip, rect).width <= 0) continue;

            if (auto* image = dynamic_cast<Image*>(g)) {
                ImageLook look;
                look.texture = image->sprite ? image->sprite->texture : nullptr;
                look.color = image->color;
                if (auto* s = image->gameObject().GetComponent<Selectable>()) {
                    look.color = Tinted(look.color, s->state());
                }
                look.color.a *= group.alpha;
                // Tested again because the alphas multiply: an image at 0.05, disabled (0.55), in
                // a group at 0.05 ends near 0.0014, although the group alone passed.
                if (look.color.a <= 0.002f) continue;
                look.type = image->type;
                look.fillMethod = image->fillMethod;
                look.fillOrigin = image->fillOrigin;
                look.fillClockwise = image->fillClockwise;
                look.fillAmount = image->fillAmount();
                look.preserveAspect = image->preserveAspect;
                AddImage(list_, look, rect, clip);
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                if (text->color.a * group.alpha <= 0.002f) continue;
                TextItem item;
                item.runs = text->Runs();
                // The caret is a run of its own after the last one, added before the empty check
                // so that a focused field without text still shows it.
                if (text == caretText) item.runs.push_back({"|", false});
                if (item.runs.empty()) continue;
                item.rect = rect;
                // The absolute value keeps the size positive for an element flipped vertically:
                // font size 20 at scale -1.5 gives 30.
                item.pixelSize = static_cast<float>(text->fontSize) *
                                 std::abs(g->rectTransform().ScreenFrame().scale.y);
                item.alignment = text->alignment;
                item.color = text->color;
                item.color.a *= group.alpha;
                list_.AddText(std::move(item), clip);
            }
        }
    }
}

}  // namespace platform::draw

/*
 * Builds a scene's interface elements in code and runs their small animations. The Make functions
 * stack on one another: a box becomes an image, a text or a button, and cards and the notice
 * dialog are put together from those. Faces and icons come through one cache shared by the whole
 * process. ButtonFace follows the button's state each frame, swapping sprites and playing the
 * squeeze that a press starts, while PanelFade replays its entrance whenever its panel is enabled.
 * Both animations count unscaled time and write their exact resting values when they end or are
 * disabled.
 */
#include "scenes/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "assets/procedural_art.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"

namespace ui_kit {

using platform::GameObject;
using platform::RectTransform;
using platform::Vector2;

namespace {

// The faces drawn so far, by kind, size, colour and state. A face is a pure function of its key
// and never changes once drawn, so every device of the process shares them, as the rest of the
// generated art does (a room of four devices in one test would otherwise draw each face four
// times). Only the main thread builds interfaces.
using FaceKey = std::tuple<int, int, int, uint32_t, int>;
// Made on first use. Entries are never removed, so each new size, colour and state adds a sprite
// that stays until the process ends.
std::map<FaceKey, platform::SpritePtr>& Faces() {
    static std::map<FaceKey, platform::SpritePtr> faces;
    return faces;
}

// Part of the key because the state number means something different for each kind: a FaceState
// for a button, the icon's own value for an icon, and a constant 0 for a panel.
enum class Kind { Button, Panel, Icon };

// Runs draw only on a miss, and before returning, so callers may capture their arguments by
// reference. Whatever the drawing depends on must be in the key; otherwise two different faces
// would share one entry.
template <typename Draw>
platform::SpritePtr Cached(Kind kind, int w, int h, platform::Color c, int state, Draw draw) {
    auto& cache = Faces();
    const FaceKey key{static_cast<int>(kind), w, h, assets::PackColor(c), state};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    platform::SpritePtr sprite = assets::SpriteOf(draw());
    cache.emplace(key, sprite);
    return sprite;
}

// Rounds to the nearest whole unit, never below 1, so a tiny element still gets a face with a
// size: 52.2 gives 52 and 0.3 gives 1.
int Units(float v) {
    return std::max(1, static_cast<int>(std::lround(v)));
}

}  // namespace

platform::SpritePtr ButtonFaceSprite(int width, int height, platform::Color base,
                                     assets::FaceState state) {
    return Cached(Kind::Button, width, height, base, static_cast<int>(state),
                  [&] { return assets::DrawButtonFace(width, height, base, state); });
}

platform::SpritePtr PanelFaceSprite(int width, int height, platform::Color base) {
    return Cached(Kind::Panel, width, height, base, 0,
                  [&] { return assets::DrawPanelFace(width, height, base); });
}

platform::SpritePtr IconSprite(assets::Icon icon, int size, platform::Color ink) {
    return Cached(Kind::Icon, size, size, ink, static_cast<int>(icon),
                  [&] { return assets::DrawIcon(icon, size, ink); });
}

namespace {

// Quick at first and slow at the end, for p from 0 to 1: halfway through it has already reached
// 0.875.
float EaseOutCubic(float p) {
    const float q = 1 - p;
    return 1 - q * q * q;
}

// Slow at both ends, for p from 0 to 1: 0.25 gives about 0.16 and 0.5 gives 0.5.
float EaseInOut(float p) {
    return p * p * (3 - 2 * p);
}

}  // namespace

void ButtonFace::Press() {
    if (AudioManager* sound = AudioManager::instance()) sound->PlayMouseClickSound();
    // The resting scale is taken only when no squeeze is running. A second press in mid-squeeze
    // would otherwise record the shrunken scale as the resting one and leave the button small; it
    // just restarts the timing.
    if (pressed_ < 0) restScale_ = transform().localScale;
    pressed_ = 0;
}

float ButtonFace::pressScale() const {
    if (pressed_ < 0) return 1;
    if (pressed_ < PRESS_DOWN_SECONDS) {
        return 1 + (PRESS_SCALE - 1) * EaseOutCubic(pressed_ / PRESS_DOWN_SECONDS);
    }
    const float up = std::min(1.0f, (pressed_ - PRESS_DOWN_SECONDS) / PRESS_UP_SECONDS);
    return PRESS_SCALE + (1 - PRESS_SCALE) * EaseInOut(up);
}

// The state is polled every frame, squeeze or not. While a squeeze runs, the scale is rebuilt from
// restScale_ each frame, so a scale set by other code in that time is overwritten.
void ButtonFace::LateUpdate() {
    Refresh();
    if (pressed_ < 0) return;
    pressed_ += device().time.unscaledDeltaTime;
    if (pressed_ >= PRESS_DOWN_SECONDS + PRESS_UP_SECONDS) {
        // The saved scale is put back as it was, not computed, so repeated presses leave no
        // rounding drift.
        pressed_ = -1;
        transform().localScale = restScale_;
        return;
    }
    const float k = pressScale();
    transform().localScale = {restScale_.x * k, restScale_.y * k, restScale_.z};
}

void ButtonFace::OnDisable() {
    // A button hidden by its own press comes back at its full size.
    if (pressed_ >= 0) transform().localScale = restScale_;
    pressed_ = -1;
}

// width, height and base must be set first, as FaceOf draws from them. The sprite is also kept in
// set_, which is how Refresh later knows that the image still carries a face of its own.
void ButtonFace::Show(platform::Image& image) {
    shown_ = assets::FaceState::Normal;
    image.sprite = set_ = FaceOf(shown_);
}

platform::SpritePtr ButtonFace::FaceOf(assets::FaceState state) const {
    return ButtonFaceSprite(width, height, base, state);
}

// Maps the selectable's state to a face; states other than highlighted and pressed, disabled among
// them, fall back to the normal one. Does nothing when the object lacks a Selectable or an Image.
void ButtonFace::Refresh() {
    auto* selectable = gameObject().GetComponent<platform::Selectable>();
    auto* image = gameObject().GetComponent<platform::Image>();
    if (!selectable || !image) return;
    assets::FaceState state = assets::FaceState::Normal;
    switch (selectable->state()) {
        case platform::SelectionState::Highlighted:
            state = assets::FaceState::Hover;
            break;
        case platform::SelectionState::Pressed:
            state = assets::FaceState::Pressed;
            break;
        default:
            break;
    }
    // A scene that gave the button a picture of its own keeps it.
    if (image->sprite != set_) return;
    // Past this point the state has changed, so the sprite and the content's position are written
    // only on a change, not every frame.
    if (state == shown_) return;
    shown_ = state;
    image->sprite = set_ = FaceOf(state);
    if (platform::Graphic* label = content.Get()) {
        // The content rests half the drop above the centre and sinks half below it, y being down.
        // With a drop of 6 it would go from -3 to 3. Its x is set to 0, so content has to be
        // centred.
        const float drop = assets::PressedDrop(height) / 2;
        RectTransform::Of(label->gameObject()).anchoredPosition = {
            0, state == assets::FaceState::Pressed ? drop : -drop};
    }
}

GameObject* MakeCanvas(platform::Device& d, const std::string& name, int sortingOrder) {
    GameObject* o = d.CreateObject(name);
    RectTransform::Of(*o);
    o->AddComponent<platform::Canvas>()->sortingOrder = sortingOrder;
    return o;
}

GameObject* MakePanel(platform::Device& d, platform::Transform* parent, const std::string& name,
                      platform::Color background) {
    GameObject* o = d.CreateObject(name, parent);
    RectTransform::Of(*o).StretchToParent();
    // A clear panel gets no Image component at all, so code that looks for one on it finds none.
    if (background.a > 0) o->AddComponent<platform::Image>()->color = background;
    return o;
}

GameObject* MakeBox(platform::Device& d, platform::Transform* parent, const std::string& name,
                    Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* o = d.CreateObject(name, parent);
    RectTransform::Of(*o).SetFixed(anchor, size, position);
    return o;
}

platform::Image* MakeImage(platform::Device& d, platform::Transform* parent,
                           const std::string& name, Vector2 anchor, Vector2 size, Vector2 position,
                           platform::Color color, platform::SpritePtr sprite) {
    auto* img = MakeBox(d, parent, name, anchor, size, position)->AddComponent<platform::Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

platform::Text* MakeText(platform::Device& d, platform::Transform* parent, const std::string& name,
                         const std::string& text, Vector2 anchor, Vector2 size, Vector2 position,
                         int fontSize, platform::Color color) {
    auto* t = MakeBox(d, parent, name, anchor, size, position)->AddComponent<platform::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = platform::TextAnchor::MiddleCenter;
    // Keeps the text from taking taps meant for the button under it.
    t->raycastTarget = false;
    return t;
}

platform::Button* MakeButton(platform::Device& d, platform::Transform* parent,
                             const std::string& name, const std::string& caption, Vector2 anchor,
                             Vector2 size, Vector2 position, std::function<void()> onClick,
                             platform::Color background) {
    GameObject* o = MakeBox(d, parent, name, anchor, size, position);
    auto* image = o->AddComponent<platform::Image>();
    auto* b = o->AddComponent<platform::Button>();
    ButtonFace* face = nullptr;
    // A background this close to clear gets no ButtonFace, and with it no click sound, squeeze or
    // sinking caption; only onClick runs.
    if (background.a <= 0.002f) {
        image->color = background;  // an invisible catcher of taps
    } else {
        // The face carries the colour; the image only keeps the alpha.
        image->color = platform::Color(1, 1, 1, background.a);
        face = o->AddComponent<ButtonFace>();
        face->width = Units(size.x);
        face->height = Units(size.y);
        // Opaque, because the alpha is already in the image's colour and would otherwise count
        // twice. Buttons that differ only in alpha also share one face this way.
        face->base = platform::Color(background.r, background.g, background.b, 1);
        face->Show(*image);
    }
    if (face) {
        // Has to be added ahead of onClick below to keep the click first. The Ref is checked at
        // each press instead of trusting a raw pointer to the face.
        b->onClick.AddListener([ref = platform::Ref<ButtonFace>(face)] {
            if (ButtonFace* f = ref.Get()) f->Press();
        });
    }
    if (!caption.empty()) {
        // The label covers the part of the face above the drop. For a 240 x 90 button with a drop
        // of 6 it would be 232 x 84, centred at -3, reaching from the top edge to 6 units above
        // the bottom. The offset matches the resting position that Refresh sets.
        const float drop = face ? assets::PressedDrop(face->height) : 0;
        platform::Text* label = MakeText(d, &o->transform, name + "Label", caption, {0.5f, 0.5f},
                                         {size.x - 8, size.y - drop}, {0, -drop / 2},
                                         assets::TypeScale::BODY, BUTTON_INK);
        if (face) face->content = platform::Ref<platform::Graphic>(label);
    }
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

// Passes an empty caption, so MakeButton creates no label and leaves the face's content free for
// the glyph.
platform::Button* MakeIconButton(platform::Device& d, platform::Transform* parent,
                                 const std::string& name, assets::Icon icon, Vector2 anchor,
                                 Vector2 size, Vector2 position, std::function<void()> onClick,
                                 platform::Color background, platform::Color ink) {
    platform::Button* b =
        MakeButton(d, parent, name, "", anchor, size, position, std::move(onClick), background);
    // The glyph is sized from the shorter side so that it fits an oblong button too: 90 x 90 gives
    // 52.2 units, drawn for 52 times UI_ART_SCALE. The ink is part of the sprite, hence the white
    // image colour.
    const float side = std::min(size.x, size.y) * 0.58f;
    const float drop = assets::PressedDrop(Units(size.y));
    platform::Image* glyph = MakeImage(d, &b->gameObject().transform, name + "Icon", {0.5f, 0.5f},
                                       {side, side}, {0, -drop / 2}, platform::Color::White(),
                                       IconSprite(icon, Units(side) * assets::UI_ART_SCALE, ink));
    glyph->raycastTarget = false;
    // There is no face when the background was nearly clear; the glyph then stays where it was
    // placed.
    if (auto* face = b->gameObject().GetComponent<ButtonFace>()) {
        face->content = platform::Ref<platform::Graphic>(glyph);
    }
    return b;
}

// Applied at once, so that the panel does not show whole before the first LateUpdate.
void PanelFade::OnEnable() {
    elapsed_ = 0;
    Apply();
}

void PanelFade::OnDisable() {
    // However it was hidden, it is whole the next time anything looks at it.
    Settle();
}

void PanelFade::Settle() {
    elapsed_ = SECONDS;
    Apply();
}

void PanelFade::LateUpdate() {
    if (elapsed_ >= SECONDS) return;
    elapsed_ = std::min(SECONDS, elapsed_ + device().time.unscaledDeltaTime);
    Apply();
}

float PanelFade::progress() const {
    return std::clamp(elapsed_ / SECONDS, 0.0f, 1.0f);
}

void PanelFade::Apply() {
    const float k = EaseOutCubic(progress());
    if (fade) fade->alpha = k;
    if (slide) slide->offset = {0, RISE * (1 - k)};
}

// Reuses a UiGroup already on the panel or box, but adds a PanelFade without looking for one, so
// call it once for each panel.
PanelFade* FadeInOnShow(GameObject& panel, GameObject* box) {
    auto* fade = panel.GetComponent<platform::UiGroup>();
    if (!fade) fade = panel.AddComponent<platform::UiGroup>();
    platform::UiGroup* slide = nullptr;
    if (box == &panel) {
        slide = fade;  // a panel that is its own box fades and rises as one
    } else if (box) {
        slide = box->GetComponent<platform::UiGroup>();
        if (!slide) slide = box->AddComponent<platform::UiGroup>();
    }
    auto* p = panel.AddComponent<PanelFade>();
    p->fade = fade;
    p->slide = slide;
    // Added to a panel that already shows, it starts from where it stands.
    p->Settle();
    return p;
}

// The colour is drawn into the face, so the image itself stays white and does not tint it again.
platform::Image* MakeCard(platform::Device& d, platform::Transform* parent, const std::string& name,
                          Vector2 anchor, Vector2 size, Vector2 position, platform::Color color) {
    return MakeImage(d, parent, name, anchor, size, position, platform::Color::White(),
                     PanelFaceSprite(Units(size.x), Units(size.y), color));
}

// The button does nothing to the dialog itself: onClick has to hide the panel, and the caller
// shows it with SetActive(true), which starts the fade through OnEnable.
platform::GameObject* MakeNoticeDialog(platform::Device& d, platform::Transform* parent,
                                       const std::string& name, const std::string& title,
                                       const std::string& message, const std::string& caption,
                                       std::function<void()> onClick,
                                       const assets::UiPalette& palette) {
    platform::GameObject* panel = MakePanel(d, parent, name, platform::Color(0, 0, 0, 0.7f));
    platform::Image* card =
        MakeCard(d, &panel->transform, name + "Box", {0.5f, 0.5f}, {600, 380}, {}, palette.popup);
    platform::Transform* box = &card->gameObject().transform;
    MakeText(d, box, name + "Title", title, {0.5f, 0}, {560, 70}, {0, 30}, assets::TypeScale::TITLE,
             palette.accent);
    MakeText(d, box, name + "Text", message, {0.5f, 0}, {540, 130}, {0, 110},
             assets::TypeScale::BODY, palette.text);
    // Anchored to the card's bottom edge, so the negative y lifts it inside; the title and message
    // are measured down from the top edge.
    MakeButton(d, box, name + "Button", caption, {0.5f, 1}, {240, 90}, {0, -40}, std::move(onClick),
               palette.button);
    FadeInOnShow(*panel, &card->gameObject());
    panel->SetActive(false);
    return panel;
}

}  // namespace ui_kit

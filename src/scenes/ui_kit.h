#pragma once

#include <functional>
#include <string>

#include "assets/ui_art.h"
#include "platform/behaviour.h"
#include "platform/device.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/render.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_group.h"

namespace platform {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace platform

// Small builders for the interface of a scene: canvases, panels, images, texts and buttons, laid
// out in canvas units of the 720 x 1280 reference screen (top-left origin, y down). Buttons and
// boxes are drawn with generated faces (rounded, shaded, at the size they are shown); text sizes
// come from assets::TypeScale.
namespace ui_kit {

// The main button colour and the ink of captions on it.
inline const platform::Color BUTTON = platform::Color::FromBytes(255, 204, 64);
inline const platform::Color BUTTON_INK = platform::Color::FromBytes(40, 30, 20);

// The face of a button as the pointer sees it: swaps the button's sprite between its normal,
// hover and pressed faces and lets the caption sink with a pressed face. The hover and pressed
// faces are drawn the first time they show. A press also gives the button a short squeeze
// (down to PRESS_SCALE and back, on real time, so it works over a stopped match) and the
// scene's click, which the sound switch silences with the other effects.
class ButtonFace : public platform::Behaviour {
  public:
    static constexpr float PRESS_SCALE = 0.94f;
    static constexpr float PRESS_DOWN_SECONDS = 0.08f;  // to PRESS_SCALE
    static constexpr float PRESS_UP_SECONDS = 0.12f;    // and back to full size

    int width = 0;
    int height = 0;
    platform::Color base = BUTTON;
    // The caption or glyph that sinks with the pressed face, if any.
    platform::Ref<platform::Graphic> content;

    // The face of a state (disabled shows the normal face, dimmed by the drawer).
    platform::SpritePtr FaceOf(assets::FaceState state) const;
    // The state shown now.
    assets::FaceState shown() const { return shown_; }
    // Shows the face of the button's current state.
    void Refresh();
    void LateUpdate() override;
    void OnDisable() override;
    // Puts the normal face on the image.
    void Show(platform::Image& image);
    // The button was pressed: the click and the squeeze. MakeButton calls it before the
    // button's own action, so that an action which hides the button still clicks.
    void Press();
    // The size the squeeze gives the button now, 1 at rest.
    float pressScale() const;

  private:
    assets::FaceState shown_ = assets::FaceState::Normal;
    platform::SpritePtr set_;  // the face last put on the image
    float pressed_ = -1;       // real seconds since the press; below zero at rest
    platform::Vector3 restScale_ = platform::Vector3::One();
};

// Brings a panel in each time it shows: the whole panel fades in and its box rises into place
// over SECONDS of real time (a panel over a stopped match comes in too). Only its drawing moves:
// the panel's buttons take taps from the first frame. Hiding is instant.
class PanelFade : public platform::Behaviour {
  public:
    static constexpr float SECONDS = 0.2f;
    static constexpr float RISE = 36;  // canvas units the box comes up from

    platform::UiGroup* fade = nullptr;   // on the panel
    platform::UiGroup* slide = nullptr;  // on the box, or none

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // 0 as the panel shows, 1 once it stands fully opaque in its place.
    float progress() const;
    // Ends the fade: the panel stands whole at once.
    void Settle();

  private:
    void Apply();
    float elapsed_ = SECONDS;
};

// Gives the panel its fade, with box (one of its descendants, or none) as the part that rises.
PanelFade* FadeInOnShow(platform::GameObject& panel, platform::GameObject* box = nullptr);

// A face drawn for that size and colour, shared by all the elements of the device that use it.
platform::SpritePtr ButtonFaceSprite(int width, int height, platform::Color base,
                                     assets::FaceState state);
platform::SpritePtr PanelFaceSprite(int width, int height, platform::Color base);
platform::SpritePtr IconSprite(assets::Icon icon, int size, platform::Color ink);

// A screen-space canvas.
platform::GameObject* MakeCanvas(platform::Device& d, const std::string& name,
                                 int sortingOrder = 0);
// A panel filling its parent, with a background colour (clear for none).
platform::GameObject* MakePanel(platform::Device& d, platform::Transform* parent,
                                const std::string& name,
                                platform::Color background = platform::Color::Clear());
// An element of fixed size at an anchor point of its parent.
platform::GameObject* MakeBox(platform::Device& d, platform::Transform* parent,
                              const std::string& name, platform::Vector2 anchor,
                              platform::Vector2 size, platform::Vector2 position = {});
platform::Image* MakeImage(platform::Device& d, platform::Transform* parent,
                           const std::string& name, platform::Vector2 anchor,
                           platform::Vector2 size, platform::Vector2 position = {},
                           platform::Color color = platform::Color::White(),
                           platform::SpritePtr sprite = nullptr);
platform::Text* MakeText(platform::Device& d, platform::Transform* parent, const std::string& name,
                         const std::string& text, platform::Vector2 anchor, platform::Vector2 size,
                         platform::Vector2 position = {}, int fontSize = 32,
                         platform::Color color = platform::Color::White());
// A button with a background and a centred caption; onClick is attached when given.
platform::Button* MakeButton(platform::Device& d, platform::Transform* parent,
                             const std::string& name, const std::string& caption,
                             platform::Vector2 anchor, platform::Vector2 size,
                             platform::Vector2 position = {},
                             std::function<void()> onClick = nullptr,
                             platform::Color background = BUTTON);
// A button showing an icon glyph instead of a caption.
platform::Button* MakeIconButton(platform::Device& d, platform::Transform* parent,
                                 const std::string& name, assets::Icon icon,
                                 platform::Vector2 anchor, platform::Vector2 size,
                                 platform::Vector2 position = {},
                                 std::function<void()> onClick = nullptr,
                                 platform::Color background = BUTTON,
                                 platform::Color ink = BUTTON_INK);
// A box of fixed size with a rounded, shadowed face in the colour (a dialog, a card).
platform::Image* MakeCard(platform::Device& d, platform::Transform* parent, const std::string& name,
                          platform::Vector2 anchor, platform::Vector2 size,
                          platform::Vector2 position = {},
                          platform::Color color = platform::Color::FromBytes(40, 56, 98));

// A dialog over everything, hidden until shown: a dimmed screen, a card with a title, a message
// (the text element name + "Text", which callers may change before showing it) and one button.
platform::GameObject* MakeNoticeDialog(platform::Device& d, platform::Transform* parent,
                                       const std::string& name, const std::string& title,
                                       const std::string& message, const std::string& caption,
                                       std::function<void()> onClick,
                                       const assets::UiPalette& palette);

}  // namespace ui_kit

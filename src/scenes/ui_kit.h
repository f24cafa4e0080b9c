#pragma once

#include <functional>
#include <string>

#include "platform/device.h"
#include "platform/math.h"
#include "platform/render.h"

namespace platform {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace platform

// Small builders for the interface of a scene: canvases, panels, images, texts and buttons, laid
// out in canvas units of the 720 x 1280 reference screen (top-left origin, y down).
namespace ui_kit {

// A screen-space canvas.
platform::GameObject* MakeCanvas(platform::Device& d, const std::string& name, int sortingOrder = 0);
// A panel filling its parent, with a background colour (clear for none).
platform::GameObject* MakePanel(platform::Device& d, platform::Transform* parent, const std::string& name,
                                platform::Color background = platform::Color::Clear());
// An element of fixed size at an anchor point of its parent.
platform::GameObject* MakeBox(platform::Device& d, platform::Transform* parent, const std::string& name,
                              platform::Vector2 anchor, platform::Vector2 size,
                              platform::Vector2 position = {});
platform::Image* MakeImage(platform::Device& d, platform::Transform* parent, const std::string& name,
                           platform::Vector2 anchor, platform::Vector2 size, platform::Vector2 position = {},
                           platform::Color color = platform::Color::White(),
                           platform::SpritePtr sprite = nullptr);
platform::Text* MakeText(platform::Device& d, platform::Transform* parent, const std::string& name,
                         const std::string& text, platform::Vector2 anchor, platform::Vector2 size,
                         platform::Vector2 position = {}, int fontSize = 32,
                         platform::Color color = platform::Color::White());
// A button with a background and a centred caption; onClick is attached when given.
platform::Button* MakeButton(platform::Device& d, platform::Transform* parent, const std::string& name,
                             const std::string& caption, platform::Vector2 anchor,
                             platform::Vector2 size, platform::Vector2 position = {},
                             std::function<void()> onClick = nullptr,
                             platform::Color background = platform::Color::FromBytes(240, 180, 40));

}  // namespace ui_kit

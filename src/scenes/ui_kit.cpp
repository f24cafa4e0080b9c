/*
 * Builds the elements of a scene's interface as objects carrying platform components. Every
 * builder creates its object under the device, lays it out through its RectTransform and then adds
 * what is to be drawn. MakeImage, MakeText and MakeButton all start from MakeBox, so anchor, size
 * and position mean the same in each. They return the component instead of the object, which lets
 * the caller go on setting it up.
 */
#include "scenes/ui_kit.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace ui_kit {

using platform::GameObject;
using platform::RectTransform;
using platform::Vector2;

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
    // A background with zero alpha adds no Image at all, so such a panel only serves as a parent
    // for layout.
    if (background.a > 0) o->AddComponent<platform::Image>()->color = background;
    return o;
}

GameObject* MakeBox(platform::Device& d, platform::Transform* parent, const std::string& name,
                    Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* o = d.CreateObject(name, parent);
    RectTransform::Of(*o).SetFixed(anchor, size, position);
    return o;
}

platform::Image* MakeImage(platform::Device& d, platform::Transform* parent, const std::string& name,
                           Vector2 anchor, Vector2 size, Vector2 position, platform::Color color,
                           platform::SpritePtr sprite) {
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
    // The caption must not take pointer hits, or it would cover the button it lies on.
    t->raycastTarget = false;
    return t;
}

platform::Button* MakeButton(platform::Device& d, platform::Transform* parent, const std::string& name,
                             const std::string& caption, Vector2 anchor, Vector2 size, Vector2 position,
                             std::function<void()> onClick, platform::Color background) {
    GameObject* o = MakeBox(d, parent, name, anchor, size, position);
    o->AddComponent<platform::Image>()->color = background;
    auto* b = o->AddComponent<platform::Button>();
    // The label is as large as the button and centred on it, so the text's middle alignment
    // centres the caption. An empty caption creates no label object.
    if (!caption.empty()) {
        MakeText(d, &o->transform, name + "Label", caption, {0.5f, 0.5f}, size, {}, 30,
                 platform::Color::FromBytes(40, 30, 20));
    }
    // An empty std::function throws when called, so it is never registered as a listener.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

}  // namespace ui_kit

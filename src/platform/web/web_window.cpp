/*
 * Carries input from the page to the device and frames from the device to the canvas. Browser
 * callbacks do no game work: they queue events on the current window, and PumpEvents later sizes
 * the canvas, fits the letterbox and replays the queue into the device's input. Present paints a
 * list when it differs from the one shown or when the canvas has gone stale, a flag that resizing
 * and reading back a picture both set. The stored pixel ratio and letterbox date from the latest
 * PumpEvents, and positions are converted with them.
 */
#include "platform/web/web_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/web/web_painter.h"

namespace platform::web {

namespace {

// The handlers are registered without user data and find their window here. Open sets it as its
// last step; the destructor clears it if it still names that window.
Window* current = nullptr;

Vector2 Css(long x, long y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

Window::Event Ev(Window::Event::Kind kind, Vector2 point = {}) {
    Window::Event e;
    e.kind = kind;
    e.point = point;
    return e;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    if (current) current->Queue(Ev(Window::Event::Kind::Move, Css(e->targetX, e->targetY)));
    return EM_FALSE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void*) {
    // A tap is the release of the main button (0); other buttons queue nothing.
    if (current && e->button == 0)
        current->Queue(Ev(Window::Event::Kind::Tap, Css(e->targetX, e->targetY)));
    return EM_FALSE;
}

EM_BOOL OnMouseLeave(int, const EmscriptenMouseEvent* e, void*) {
    if (current) current->Queue(Ev(Window::Event::Kind::Leave, Css(e->targetX, e->targetY)));
    return EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    if (!current) return EM_FALSE;
    Window::Event ev = Ev(Window::Event::Kind::Wheel, Css(e->mouse.targetX, e->mouse.targetY));
    // Lines or pages as notches; pixels as a hundred to the notch, as the browsers scroll.
    const double lines = e->deltaMode == DOM_DELTA_PIXEL ? e->deltaY / 100.0 : e->deltaY;
    // The sign flips here and again in Scroll: 250 pixels down is 2.5 lines, so -2.5 notches, and
    // the view gets ScrollBy of +150.
    ev.notches = static_cast<float>(-lines);
    current->Queue(std::move(ev));
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!current) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not move or lift; the first changed one is used and
        // the rest of the event is ignored.
        if (!t.isChanged) continue;
        const Vector2 at = Css(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            // The order matters: the tap sets the pointer's position, then the leave marks it as
            // outside, so no hover remains after the touch.
            current->Queue(Ev(Window::Event::Kind::Tap, at));
            current->Queue(
                Ev(Window::Event::Kind::Leave, at));  // a lifted finger points at nothing
        } else if (type != EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            current->Queue(Ev(Window::Event::Kind::Move, at));
        }
        break;
    }
    // Taken here, so the browser makes up no mouse events for it.
    return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    // A held key counts once, as its repeats are dropped. One press can queue two events: "1"
    // gives both a Key and a Text.
    if (!current || e->repeat) return EM_FALSE;
    const std::string key = e->key;
    if (std::optional<Key> k = KeyFor(key)) {
        Window::Event ev = Ev(Window::Event::Kind::Key);
        ev.key = *k;
        current->Queue(std::move(ev));
    }
    // A printable character (one code point) is typed text, as the desktop's text input.
    const auto points = std::count_if(key.begin(), key.end(), [](char c) {
        // Counts the bytes that are not UTF-8 continuations (10xxxxxx): "é" is two bytes but one
        // point, while "Enter" is five points and so yields no text.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    const bool printable = points == 1 && static_cast<unsigned char>(key[0]) >= 0x20;
    if (printable && !e->ctrlKey && !e->metaKey) {
        Window::Event ev = Ev(Window::Event::Kind::Text);
        ev.text = key;
        current->Queue(std::move(ev));
    }
    // Space and the arrows would scroll the page.
    return key == " " || key.rfind("Arrow", 0) == 0 ? EM_TRUE : EM_FALSE;
}

}  // namespace

std::optional<Key> KeyFor(const std::string& key) {
    static const std::pair<const char*, Key> KEYS[] = {
        {" ", Key::Space},
        {"Enter", Key::Enter},
        {"Escape", Key::Escape},
        {"Backspace", Key::Backspace},
        {"1", Key::Num1},
        {"2", Key::Num2},
        {"3", Key::Num3},
        {"4", Key::Num4},
        {"F11", Key::F11},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"+", Key::Plus},
        {"=", Key::Plus},
        {"-", Key::Minus},
        {"n", Key::N},
        {"N", Key::N},
    };
    for (const auto& [name, k] : KEYS) {
        if (key == name) return k;
    }
    return std::nullopt;
}

Window* Window::Current() {
    return current;
}

// On either failure the half-built window is destroyed on return. It is not yet current, so its
// destructor leaves an earlier window's listeners alone.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, Log* log, std::string& error) {
    std::unique_ptr<Window> w(new Window());
    w->canvas_ = options.canvas;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    w->context_ = emscripten_webgl_create_context(w->canvas_.c_str(), &attributes);
    if (w->context_ <= 0) {
        error = "the browser gives the canvas no WebGL";
        return nullptr;
    }
    // The painter's Start needs a current context to make its WebGL calls in.
    emscripten_webgl_make_context_current(w->context_);
    w->painter_ = std::make_unique<WebPainter>(log);
    if (!w->painter_->Start(error)) return nullptr;
    const char* c = w->canvas_.c_str();
    emscripten_set_mousemove_callback(c, nullptr, EM_FALSE, OnMouseMove);
    emscripten_set_mouseup_callback(c, nullptr, EM_FALSE, OnMouseUp);
    emscripten_set_mouseleave_callback(c, nullptr, EM_FALSE, OnMouseLeave);
    emscripten_set_wheel_callback(c, nullptr, EM_FALSE, OnWheel);
    emscripten_set_touchstart_callback(c, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_FALSE, OnTouch);
    // Keys are heard on the whole document, so the canvas need not have the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnKeyDown);
    current = w.get();
    return w;
}

Window::~Window() {
    if (current == this) {
        current = nullptr;
        // This drops every HTML5 listener of the module, not just this window's, which is why a
        // window that is no longer current must not reach it.
        emscripten_html5_remove_all_event_listeners();
    }
    // The painter goes while its context still exists; left to the member destructors, it would go
    // after the context.
    painter_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

Vector2 Window::ToLogical(Vector2 css) const {
    // CSS pixels become device pixels first, as the letterbox is fitted in those: with a ratio of
    // 2, (100, 50) is looked up at (200, 100).
    return box_.ToLogical(css * pixelRatio_);
}

bool Window::OnPicture(Vector2 css) const {
    return box_.Contains(css * pixelRatio_);
}

bool Window::PumpEvents(Device& device, const std::function<void(Key)>& onKey) {
    // The drawing buffer follows the canvas's size on the screen, in device pixels.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    // A page zoomed out can report a ratio below 1; the buffer then keeps one pixel per CSS pixel.
    pixelRatio_ = static_cast<float>(std::max(1.0, emscripten_get_device_pixel_ratio()));
    // Never below 1, even for a canvas with no size on the page. A width of 333.5 at ratio 1.5 is
    // 500.25 and gives 500.
    const int w = std::max(1, static_cast<int>(std::lround(cssW * pixelRatio_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * pixelRatio_)));
    if (w != outputWidth_ || h != outputHeight_) {
        // Setting the size clears the canvas, so the frame must be painted again even if its list
        // has not changed; hence stale_ below.
        emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
        outputWidth_ = w;
        outputHeight_ = h;
        stale_ = true;
    }
    // Fitted on each call and before the events, whose positions are converted with it.
    box_ = draw::Letterbox::Fit(device.application.screenWidth, device.application.screenHeight,
                                outputWidth_, outputHeight_);
    std::vector<Event> events;
    // The queue is emptied before the replay, so anything queued while onKey runs waits for the
    // next call and cannot disturb this loop.
    events.swap(events_);
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::Kind::Move:
                pointer_ = e.point;
                inside_ = true;
                break;
            case Event::Kind::Leave:
                inside_ = false;
                break;
            case Event::Kind::Tap:
                pointer_ = e.point;
                // A tap on the bars beside the picture still moves the pointer but is not passed
                // on.
                if (OnPicture(pointer_)) device.input.PushTap(ToLogical(pointer_));
                break;
            case Event::Kind::Key:
                device.input.PushKey(e.key);
                if (onKey) onKey(e.key);
                break;
            case Event::Kind::Text:
                device.input.PushText(e.text);
                break;
            case Event::Kind::Wheel:
                Scroll(device, ToLogical(e.point), e.notches);
                break;
        }
    }
    // Set once after the replay: several moves in one frame collapse into the last position, while
    // each tap keeps its own.
    device.input.SetPointer(ToLogical(pointer_), inside_ && OnPicture(pointer_));
    return true;
}

void Window::Scroll(Device& device, Vector2 at, float notches) {
    // The last one made of the views under the pointer: the innermost, as views are built.
    ScrollRect* target = nullptr;
    for (ScrollRect* view : device.FindObjectsOfType<ScrollRect>()) {
        RectTransform* box = view->viewport.Get();
        // A view without a viewport of its own is hit-tested by its object's rectangle.
        if (!box) box = &RectTransform::Of(view->gameObject());
        if (view->isActiveAndEnabled() && box->Contains(at)) target = view;
    }
    if (target) target->ScrollBy({0, -notches * SCROLL_PIXELS_PER_NOTCH});
}

bool Window::Present(const draw::DrawList& list) {
    // A screen at rest costs the building of its list and no more: the canvas keeps its picture.
    if (!stale_ && draw::SameFrame(list, shown_)) return false;
    // Another context may have been made current since the last frame.
    emscripten_webgl_make_context_current(context_);
    painter_->Draw(list, outputWidth_, outputHeight_);
    // The copy serves the next comparison and is what PictureOfLastFrame paints again.
    shown_ = list;
    stale_ = false;
    return true;
}

std::optional<Texture> Window::PictureOfLastFrame() {
    // Until a first frame is presented, shown_ is an empty list with nothing to paint.
    if (shown_.width <= 0) return std::nullopt;
    emscripten_webgl_make_context_current(context_);
    std::optional<Texture> picture = painter_->Picture(shown_);
    // The canvas's own buffer was left as it was; the next frame draws it whole again.
    stale_ = true;
    return picture;
}

}  // namespace platform::web

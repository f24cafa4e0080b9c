/*
 * Turns a built frame into the list of texts a player can read, then checks that list. TextsOf
 * lays out each text command and drops what is faded, clipped away or covered; Uncovered takes out
 * what the achievement card lies over; Overlaps and PoorContrast judge what is left. The order of
 * list.commands carries the depth: a later command lies on top of an earlier one. TextLook runs
 * these steps on a device and keeps its fonts, drawer and image between calls.
 */
#include "support/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "assets/ui_art.h"
#include "platform/draw/text_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "template/achievement_notice.h"

namespace test {

using platform::Rect;
using platform::Vector2;
using platform::draw::DrawCommand;
using platform::draw::DrawList;

namespace {

// Line breaks become spaces so that a text stays on one line in a failure message; "\r\n" gives
// two spaces.
std::string Plain(const std::vector<platform::TextRun>& runs) {
    std::string s;
    for (const auto& r : runs) s += r.text;
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// Whether a triangle drawn at this point covers what is behind it at least this much: the point
// inside it, and the vertex colour there times the texel of its texture at least that opaque.
bool Covers(const DrawList& list, const DrawCommand& c, int first, Vector2 p, float opacity) {
    const auto& a = list.vertices[first];
    const auto& b = list.vertices[first + 1];
    const auto& v = list.vertices[first + 2];
    // This is twice the signed area of the triangle. The weights below divide by it, so either
    // winding gives positive weights inside, and a triangle squashed to a line is turned away
    // before the division.
    const float d = (b.position.y - v.position.y) * (a.position.x - v.position.x) +
                    (v.position.x - b.position.x) * (a.position.y - v.position.y);
    if (std::fabs(d) < 1e-6f) return false;
    const float wa = ((b.position.y - v.position.y) * (p.x - v.position.x) +
                      (v.position.x - b.position.x) * (p.y - v.position.y)) /
                     d;
    const float wb = ((v.position.y - a.position.y) * (p.x - v.position.x) +
                      (a.position.x - v.position.x) * (p.y - v.position.y)) /
                     d;
    const float wc = 1 - wa - wb;
    // The slightly negative bound keeps a point on the edge shared by two triangles from slipping
    // between them through rounding.
    constexpr float E = -1e-4f;
    if (wa < E || wb < E || wc < E) return false;
    // Vertex alpha runs from 0 to 255 and is blended by the three weights. The texel can only
    // lower the result, so a vertex alpha that is already too low ends the test early.
    const float alpha = (wa * a.a + wb * b.a + wc * v.a) / 255.0f;
    if (alpha < opacity) return false;
    if (!c.texture || c.texture->pixels.empty()) return true;
    const platform::Texture& t = *c.texture;
    const float u = wa * a.uv.x + wb * b.uv.x + wc * v.uv.x;
    const float w = wa * a.uv.y + wb * b.uv.y + wc * v.uv.y;
    // A coordinate of exactly 1 would give x == width, one past the row, so both indices are held
    // inside the texture.
    const int x = std::clamp(static_cast<int>(u * t.width), 0, t.width - 1);
    const int y = std::clamp(static_cast<int>(w * t.height), 0, t.height - 1);
    // The top byte of a pixel is its alpha. Full vertex alpha over a texel of 128 gives about 0.5:
    // enough for SHADED, not for the 0.9 that hides a text.
    return alpha * static_cast<float>(t.pixels[static_cast<size_t>(y) * t.width + x] >> 24) /
               255.0f >=
           opacity;
}

// Whether a point is covered at least this much by the interface drawn after the command at
// index `after`.
bool CoveredAfter(const DrawList& list, size_t after, Vector2 p, float opacity) {
    // The search starts after the command itself, since what was drawn before it lies beneath it.
    for (size_t i = after + 1; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        if (c.kind != DrawCommand::Kind::Triangles) continue;
        if (c.clip && (p.x < c.clip->x || p.y < c.clip->y || p.x > c.clip->x + c.clip->width ||
                       p.y > c.clip->y + c.clip->height))
            continue;
        for (int k = c.first; k + 2 < c.first + c.count; k += 3) {
            // One triangle has to reach the opacity alone; two layers of 0.5 at the same point do
            // not add up to 0.9.
            if (Covers(list, c, k, p, opacity)) return true;
        }
    }
    return false;
}

// A text is hidden when its middle and the corners just inside its rectangle all are.
bool Hidden(const DrawList& list, size_t command, const Rect& r) {
    // The inset is 3 pixels but at most half the size, so the points stay inside a tiny rectangle:
    // a width of 4 gives 2, its middle.
    const float ix = std::min(3.0f, r.width / 2), iy = std::min(3.0f, r.height / 2);
    const Vector2 points[5] = {{r.x + r.width / 2, r.y + r.height / 2},
                               {r.x + ix, r.y + iy},
                               {r.x + r.width - ix, r.y + iy},
                               {r.x + ix, r.y + r.height - iy},
                               {r.x + r.width - ix, r.y + r.height - iy}};
    // All five points must be covered, so a text with one corner showing still counts as visible.
    return std::all_of(std::begin(points), std::end(points),
                       [&](Vector2 p) { return CoveredAfter(list, command, p, 0.9f); });
}

// Covered this much, a text is behind a shade.
constexpr float SHADED = 0.3f;

}  // namespace

std::vector<DrawnText> TextsOf(const DrawList& list, platform::sdl::FontSet& fonts) {
    std::vector<DrawnText> out;
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        if (c.kind != DrawCommand::Kind::Text) continue;
        const platform::draw::TextItem& item = list.texts[c.text];
        if (item.color.a < 0.05f) continue;  // faded out entirely
        // Fonts are fetched by whole sizes, so 23.6 pixels is measured with the font of 24.
        const int size = static_cast<int>(std::lround(item.pixelSize));
        const platform::sdl::TtfMeasure measure(fonts.Get(size, false), fonts.Get(size, true));
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (const auto& run :
             platform::draw::LayoutText(item.runs, item.rect, item.alignment, measure)) {
            // A run without width leaves the bounds alone; a text made only of such runs has no
            // rectangle and is dropped below.
            if (run.width <= 0) continue;
            const float rx1 = run.position.x + run.width;
            const float ry1 = run.position.y + measure.LineHeight();
            // The first run sets the bounds outright. Taking the minimum with the initial 0 would
            // stretch the rectangle to the corner of the screen.
            x0 = any ? std::min(x0, run.position.x) : run.position.x;
            y0 = any ? std::min(y0, run.position.y) : run.position.y;
            x1 = any ? std::max(x1, rx1) : rx1;
            y1 = any ? std::max(y1, ry1) : ry1;
            any = true;
        }
        if (!any) continue;
        Rect r{x0, y0, x1 - x0, y1 - y0};
        const Rect& box = item.rect;
        // This is judged before the clip is applied, so a text cut by its command's clip is not
        // reported for that. One pixel is allowed: in a box from 10 to 110, a line ending at 111
        // passes and one ending at 111.5 does not.
        const bool clipped = x0 < box.x - 1 || y0 < box.y - 1 || x1 > box.x + box.width + 1 ||
                             y1 > box.y + box.height + 1;
        if (c.clip) r = platform::draw::Intersect(r, *c.clip);
        if (r.width <= 0 || r.height <= 0) continue;
        // The rectangle is already cut to the clip here, so the five points are taken from the
        // part that can show.
        if (Hidden(list, i, r)) continue;
        // A text under a shade (a dialog's, or a fade's) is not there to be read.
        const bool shaded = CoveredAfter(list, i, {r.x + r.width / 2, r.y + r.height / 2}, SHADED);
        out.push_back({Plain(item.runs), r, clipped, item.color, item.pixelSize, shaded});
    }
    return out;
}

std::vector<DrawnText> Uncovered(platform::Device& d, std::vector<DrawnText> texts) {
    platform::GameObject* card = d.Find(AchievementNotice::CARD_NAME);
    if (!card) return texts;
    const Rect cover = platform::RectTransform::Of(*card).ScreenRect();
    // The card's own texts must survive the filter. They are found by walking up the parents of
    // each Text, and matched by their string because a DrawnText holds no link to its component.
    std::set<std::string> own;
    for (platform::Text* t : d.FindObjectsOfType<platform::Text>()) {
        for (const platform::Transform* p = &t->gameObject().transform; p; p = p->parent()) {
            if (p == &card->transform) own.insert(t->text);
        }
    }
    std::erase_if(texts, [&](const DrawnText& t) {
        const Rect both = platform::draw::Intersect(t.rect, cover);
        return both.width > 0 && both.height > 0 && !own.contains(t.text);
    });
    return texts;
}

std::string Describe(const DrawnText& t) {
    std::ostringstream s;
    s << "\"" << t.text << "\" at (" << t.rect.x << ", " << t.rect.y << ") " << t.rect.width
      << " x " << t.rect.height;
    return s.str();
}

std::vector<std::string> Overlaps(const std::vector<DrawnText>& texts) {
    std::vector<std::string> out;
    for (const DrawnText& t : texts) {
        if (t.clipped) out.push_back(Describe(t) + " runs out of its box");
    }
    // Starting j at i + 1 reports each pair once and never compares a text with itself.
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Rect both = platform::draw::Intersect(texts[i].rect, texts[j].rect);
            if (both.width > 1 && both.height > 1)
                out.push_back(Describe(texts[i]) + " and " + Describe(texts[j]));
        }
    }
    return out;
}

std::vector<DrawnText> TextLook::Texts(platform::Device& d) {
    platform::Device::Scope scope(d);
    return Uncovered(d, TextsOf(drawer_.Build(d), fonts_));
}

std::vector<std::string> TextLook::Overlaps(platform::Device& d) {
    return test::Overlaps(Texts(d));
}

std::vector<std::string> TextLook::PoorContrast(platform::Device& d) {
    platform::Device::Scope scope(d);
    const DrawList& drawn = drawer_.Build(d);
    const std::vector<DrawnText> texts = Uncovered(d, TextsOf(drawn, fonts_));
    // What lies under the texts: the frame drawn without them.
    DrawList under = drawn;
    std::erase_if(under.commands,
                  [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::Text; });
    // The image is made anew only when the frame's size differs from the last one.
    if (!image_ || image_->width() != under.width || image_->height() != under.height)
        image_ = std::make_unique<platform::sdl::ImageTarget>(under.width, under.height);
    // The empty result would read as success to the caller, so the failure is recorded here first.
    if (!image_->ok()) {
        ADD_FAILURE() << image_->error();
        return {};
    }
    image_->Draw(under);
    const auto colourAt = [&](float x, float y) {
        const uint32_t p = image_->PixelAt(static_cast<int>(x), static_cast<int>(y));
        return platform::Color::FromBytes(static_cast<int>(p & 0xFF),
                                          static_cast<int>((p >> 8) & 0xFF),
                                          static_cast<int>((p >> 16) & 0xFF));
    };
    // A title at the reference width of 720 is 48 units high: large text, which needs less.
    const float large = 48.0f * static_cast<float>(under.width) / 720.0f - 0.5f;
    std::vector<std::string> out;
    for (const DrawnText& t : texts) {
        if (t.shaded) continue;
        const Rect r = platform::draw::Intersect(
            t.rect, {0, 0, static_cast<float>(under.width), static_cast<float>(under.height)});
        if (r.width < 1 || r.height < 1) continue;
        // 21 : 1 is the highest ratio there is, black on white, so any sampled point can only
        // lower it.
        float worst = 21;
        // The points are fractions of the visible rectangle: for one 100 wide starting at 10, they
        // fall at x = 30, 60 and 90.
        for (const Vector2 f : {Vector2{0.5f, 0.5f}, Vector2{0.2f, 0.3f}, Vector2{0.8f, 0.3f},
                                Vector2{0.2f, 0.7f}, Vector2{0.8f, 0.7f}}) {
            const platform::Color back = colourAt(r.x + r.width * f.x, r.y + r.height * f.y);
            // A see-through ink is mixed with the very pixel it is compared to: black at 0.5 over
            // white counts as mid grey.
            const float a = std::clamp(t.color.a, 0.0f, 1.0f);
            const platform::Color ink(t.color.r * a + back.r * (1 - a),
                                      t.color.g * a + back.g * (1 - a),
                                      t.color.b * a + back.b * (1 - a), 1);
            worst = std::min(worst, assets::ContrastRatio(ink, back));
        }
        // At a frame width of 1080 a title is 72 pixels high and the limit 71.5; the half pixel
        // leaves room for rounding.
        const float needed = t.pixelSize >= large ? 3.0f : 4.5f;
        if (worst < needed) {
            std::ostringstream s;
            s << Describe(t) << " reads at " << worst << " : 1 on what is under it";
            out.push_back(s.str());
        }
    }
    return out;
}

void TextLook::Picture(platform::Device& d, const std::string& name) {
    const char* folder = std::getenv("HOMEWARD_TEXT_PICTURES");
    // An unset variable and an empty one both turn the pictures off.
    if (!folder || !*folder) return;
    platform::Device::Scope scope(d);
    const DrawList& list = drawer_.Build(d);
    platform::sdl::ImageTarget image(list.width, list.height);
    // A failed ASSERT leaves only this function; the calling test runs on, marked as failed.
    ASSERT_TRUE(image.ok()) << image.error();
    image.Draw(list);
    std::string error;
    const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    EXPECT_TRUE(image.SavePng(path, error)) << path << ": " << error;
}

}  // namespace test

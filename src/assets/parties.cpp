/*
 * Draws the badges and stickers of the political and film parties in code and hands them out as
 * shared sprites. A theme and an index select a party record, LookOf turns it into a drawing
 * recipe, and DrawBadge and DrawSticker paint that recipe onto blank textures in layers from back
 * to front. The sprite getters check the index and then read a per-theme cache, whose first use
 * draws the whole theme on worker threads. The texture-drawing functions bypass that cache and are
 * what the workers run, so they must stay independent of it. Sizes are given as fractions of a
 * badge or picture radius, so each drawing scales as a whole.
 */
#include "assets/parties.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "assets/procedural_art.h"
#include "platform/log.h"
#include "platform/worker_threads.h"

namespace assets {

using platform::Color;
using platform::Sprite;
using platform::SpritePtr;
using platform::Texture;
using platform::Vector2;

namespace {

constexpr Color Rgb(int r, int g, int b) {
    return Color::FromBytes(r, g, b);
}

constexpr Color GOLD = Rgb(255, 204, 64);
constexpr Color DARK_INK = Rgb(36, 30, 42);
constexpr Color LIGHT_INK = Rgb(250, 248, 240);
constexpr Color EYE_WHITE = Rgb(255, 255, 255);
constexpr Color TONGUE = Rgb(232, 96, 110);
constexpr Color TEAR = Rgb(120, 196, 255);
constexpr Color CLOUD = Rgb(150, 158, 172);

// What sits in the middle of a party's badge.
enum class Motif {
    Pebbles,
    Lighthouse,
    Honeycomb,
    Windmill,
    PaperBoat,
    Pinecone,
    Comet,
    Balloon,
    Monogram
};

// Political parties draw a picture; film parties (studios and fan clubs) draw their initial.
constexpr Motif POLITICAL_MOTIFS[] = {Motif::Pebbles,  Motif::Lighthouse, Motif::Honeycomb,
                                      Motif::Windmill, Motif::PaperBoat,  Motif::Pinecone,
                                      Motif::Comet,    Motif::Balloon};

// The position in this list is the party's index everywhere: in sprite names, in the cached
// artwork and in POLITICAL_MOTIFS. Reorder the two lists together, or the parties swap pictures. A
// party added past the end of the motifs gets its initial instead, through LookOf.
const std::vector<PartyInfo>& PoliticalParties() {
    static const std::vector<PartyInfo> parties = {
        {"Pebble Coalition", "Pebble", Rgb(74, 111, 165), Rgb(242, 217, 141)},
        {"Lighthouse League", "Lighthouse", Rgb(200, 50, 60), Rgb(255, 244, 224)},
        {"Honeycomb Guild", "Honeycomb", Rgb(242, 165, 22), Rgb(90, 58, 26)},
        {"Windmill Circle", "Windmill", Rgb(31, 158, 143), Rgb(247, 243, 194)},
        {"Paper Boat Party", "Paper Boat", Rgb(59, 163, 224), Rgb(20, 48, 92)},
        {"Pinecone Assembly", "Pinecone", Rgb(40, 110, 70), Rgb(222, 170, 110)},
        {"Comet Collective", "Comet", Rgb(91, 44, 131), Rgb(255, 210, 63)},
        {"Balloon Brigade", "Balloon", Rgb(242, 107, 58), Rgb(15, 76, 92)},
    };
    return parties;
}

// These parties have no picture, so the first letter of the short name is drawn on the badge. The
// seven letters M, P, V, T, O, D and C all differ, which helps to tell the badges apart.
const std::vector<PartyInfo>& FilmParties() {
    static const std::vector<PartyInfo> parties = {
        {"Moonbeam Matinee Club", "Moonbeam", Rgb(28, 36, 84), Rgb(220, 228, 255)},
        {"Popcorn Parade Pictures", "Popcorn", Rgb(222, 56, 48), Rgb(255, 226, 120)},
        {"Velvet Curtain Players", "Velvet", Rgb(128, 22, 52), Rgb(240, 196, 80)},
        {"Tin Robot Studios", "Tin Robot", Rgb(120, 134, 150), Rgb(150, 235, 200)},
        {"Owl Eye Cinema Circle", "Owl Eye", Rgb(100, 64, 40), Rgb(250, 160, 50)},
        {"Daydream Flickers", "Daydream", Rgb(176, 150, 232), Rgb(74, 30, 96)},
        {"Cloud Nine Picture House", "Cloud Nine", Rgb(90, 200, 230), Rgb(255, 255, 255)},
    };
    return parties;
}

// Weighted brightness, with green counting most and blue least. The weights add up to 1, so
// channels in 0..1 give a result in 0..1 that can be compared with fixed thresholds.
float Luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// A colour that reads well drawn over c.
Color InkOn(Color c) {
    // Honeycomb's primary (242, 165, 22) comes to about 0.67 and gets dark ink, while Tin Robot's
    // (120, 134, 150) comes to about 0.52 and gets light ink.
    return Luminance(c) > 0.55f ? DARK_INK : LIGHT_INK;
}

// The same colour a step away from itself: darker when light, lighter when dark.
Color Accent(Color c, float amount) {
    // The cut is at 0.5 here but at 0.55 in InkOn, so a middling colour such as Tin Robot's
    // primary, at about 0.52, is darkened here and still carries light ink there.
    return Shade(c, Luminance(c) > 0.5f ? -amount : amount);
}

// Draws in a unit square around a centre: (x, y) in -1..1 maps to centre + (x, y) * size pixels.
struct Pen {
    // Held by reference, so the texture must outlive the pen. DrawBadge points it at its own
    // layer.
    Texture& texture;
    float cx, cy, size;

    // Pixel rows count downwards, so a negative y lies above the centre. With centre (100, 100)
    // and size 20, (0.5, -1) becomes pixel (110, 80).
    Vector2 At(float x, float y) const { return {cx + x * size, cy + y * size}; }
    void Circle(float x, float y, float r, Color c) const {
        FillCircle(texture, cx + x * size, cy + y * size, r * size, c);
    }
    void Ellipse(float x, float y, float rx, float ry, Color c) const {
        FillEllipse(texture, cx + x * size, cy + y * size, rx * size, ry * size, c);
    }
    void Rect(float x0, float y0, float x1, float y1, Color c) const {
        FillRect(texture, cx + x0 * size, cy + y0 * size, cx + x1 * size, cy + y1 * size, c);
    }
    void RoundRect(float x0, float y0, float x1, float y1, float r, Color c) const {
        FillRoundedRect(texture, cx + x0 * size, cy + y0 * size, cx + x1 * size, cy + y1 * size,
                        r * size, c);
    }
    // Thickness is in unit lengths too and grows with the picture, so strokes keep their
    // proportion on both the large emblem and the small sticker picture.
    void Stroke(float x0, float y0, float x1, float y1, float thickness, Color c) const {
        Line(texture, At(x0, y0), At(x1, y1), thickness * size, c);
    }
    void Curve(float x, float y, float r, float thickness, float from, float to, Color c) const {
        Arc(texture, cx + x * size, cy + y * size, r * size, thickness * size, from, to, c);
    }
    void Poly(std::initializer_list<Vector2> unitPoints, Color c) const {
        std::vector<Vector2> points;
        points.reserve(unitPoints.size());
        for (const Vector2& p : unitPoints) points.push_back(At(p.x, p.y));
        FillPolygon(texture, points, c);
    }
};

// The party's picture in ink over the badge colour back, filling about the unit circle.
void DrawMotif(const Pen& pen, Motif motif, char monogram, Color ink, Color back) {
    // A tone close to the ink, for highlights and secondary shapes: darker when the ink is light,
    // lighter when it is dark.
    const Color soft = Accent(ink, 0.3f);
    switch (motif) {
        case Motif::Pebbles:
            pen.Ellipse(0.0f, 0.55f, 0.78f, 0.28f, ink);
            pen.Ellipse(0.05f, 0.0f, 0.56f, 0.22f, ink);
            pen.Ellipse(-0.05f, -0.48f, 0.36f, 0.2f, ink);
            pen.Ellipse(-0.35f, 0.45f, 0.18f, 0.06f, soft);
            pen.Ellipse(-0.2f, -0.07f, 0.14f, 0.05f, soft);
            pen.Ellipse(-0.17f, -0.56f, 0.1f, 0.04f, soft);
            break;
        case Motif::Lighthouse: {
            const Color beam = WithAlpha(ink, 0.45f);
            // The two translucent beams meet at the lamp and are drawn first, so the opaque lamp
            // room painted afterwards hides where their tips join.
            pen.Poly({{0.0f, -0.47f}, {-0.95f, -0.72f}, {-0.95f, -0.26f}}, beam);
            pen.Poly({{0.0f, -0.47f}, {0.95f, -0.72f}, {0.95f, -0.26f}}, beam);
            pen.Poly({{-0.3f, -0.58f}, {0.3f, -0.58f}, {0.0f, -0.92f}}, ink);
            pen.Rect(-0.2f, -0.58f, 0.2f, -0.36f, ink);
            pen.Rect(-0.1f, -0.53f, 0.1f, -0.41f, GOLD);
            pen.Poly({{-0.2f, -0.36f}, {0.2f, -0.36f}, {0.32f, 0.82f}, {-0.32f, 0.82f}}, ink);
            // Painted bands: the tower widens by 0.12 over its 1.18 height.
            for (float top : {-0.05f, 0.4f}) {
                const float bottom = top + 0.18f;
                // Half the tower's width at this height, so the bands end flush with its sloping
                // sides. The tower starts at y = -0.36 with half width 0.2; for top = -0.05 this
                // gives 0.2 + 0.31 / 1.18 * 0.12, about 0.23, and about 0.25 at the band's lower
                // edge, 0.13.
                const float wTop = 0.2f + (top + 0.36f) / 1.18f * 0.12f;
                const float wBottom = 0.2f + (bottom + 0.36f) / 1.18f * 0.12f;
                pen.Poly({{-wTop, top}, {wTop, top}, {wBottom, bottom}, {-wBottom, bottom}}, back);
            }
            pen.Rect(-0.5f, 0.78f, 0.5f, 0.9f, ink);
            break;
        }
        case Motif::Honeycomb: {
            // RegularPolygonPoints works in pixels, so centre and radius are converted by hand
            // instead of through the pen. Three nested hexagons in ink, back and ink leave a cell
            // wall from 0.88 down to 0.64 and a filled core of 0.4, so they must be painted from
            // the largest to the smallest.
            const std::vector<Vector2> outer =
                RegularPolygonPoints(pen.cx, pen.cy, 0.88f * pen.size, 6, -90.0f);
            const std::vector<Vector2> middle =
                RegularPolygonPoints(pen.cx, pen.cy, 0.64f * pen.size, 6, -90.0f);
            const std::vector<Vector2> inner =
                RegularPolygonPoints(pen.cx, pen.cy, 0.4f * pen.size, 6, -90.0f);
            FillPolygon(pen.texture, outer, ink);
            FillPolygon(pen.texture, middle, back);
            FillPolygon(pen.texture, inner, ink);
            pen.Circle(-0.12f, -0.12f, 0.09f, soft);
            break;
        }
        case Motif::Windmill:
            for (int k = 0; k < 4; ++k) {
                // The sails start at 45 degrees and therefore lie on the diagonals, forming an X
                // rather than a plus.
                const float a = (45.0f + 90.0f * static_cast<float>(k)) * platform::DEG2RAD;
                const float c = std::cos(a);
                const float s = std::sin(a);
                // Turns a point of the sail, u along the arm and v across it, into the picture's
                // unit square. For k = 0 both c and s are about 0.707, so the tip (0.92, 0) lands
                // at about (0.65, 0.65), to the lower right.
                auto rot = [&](float u, float v) { return Vector2{u * c - v * s, u * s + v * c}; };
                pen.Poly({rot(0.18f, 0.0f), rot(0.92f, 0.0f), rot(0.92f, 0.32f), rot(0.24f, 0.3f)},
                         ink);
                const Vector2 tip = rot(0.92f, 0.0f);
                pen.Stroke(0.0f, 0.0f, tip.x, tip.y, 0.08f, ink);
                const Vector2 a0 = rot(0.45f, 0.04f);
                const Vector2 a1 = rot(0.45f, 0.28f);
                pen.Stroke(a0.x, a0.y, a1.x, a1.y, 0.05f, back);
            }
            // The hub comes after all four sails because it covers the middle, where their arms
            // cross.
            pen.Circle(0.0f, 0.0f, 0.17f, ink);
            pen.Circle(0.0f, 0.0f, 0.07f, back);
            break;
        case Motif::PaperBoat:
            pen.Poly({{0.0f, -0.85f}, {0.0f, 0.06f}, {-0.65f, 0.06f}}, ink);
            pen.Poly({{0.1f, -0.55f}, {0.1f, 0.06f}, {0.58f, 0.06f}}, soft);
            // The hull starts at 0.14 while the sails end at 0.06. The strip between them lets the
            // badge colour through and keeps the shapes apart.
            pen.Poly({{-0.85f, 0.14f}, {0.85f, 0.14f}, {0.5f, 0.55f}, {-0.5f, 0.55f}}, ink);
            // The arcs run over the top of their circles, so each wave crests near y = 0.92 - 0.3
            // = 0.62, just under the hull's bottom edge at 0.55.
            pen.Curve(-0.35f, 0.92f, 0.3f, 0.1f, 205.0f, 335.0f, ink);
            pen.Curve(0.35f, 0.92f, 0.3f, 0.1f, 205.0f, 335.0f, ink);
            break;
        case Motif::Pinecone:
            // The stem goes first so that the body covers its lower end.
            pen.Stroke(0.0f, -0.6f, 0.14f, -0.9f, 0.13f, ink);
            pen.Ellipse(0.0f, 0.1f, 0.5f, 0.76f, ink);
            // Each row is a shallow V in the badge colour, which looks cut into the solid body.
            // The two strokes share the point (0, y + 0.08), so move both ends together.
            for (float y : {-0.35f, 0.0f, 0.35f}) {
                pen.Stroke(-0.36f, y - 0.12f, 0.0f, y + 0.08f, 0.07f, back);
                pen.Stroke(0.0f, y + 0.08f, 0.36f, y - 0.12f, 0.07f, back);
            }
            break;
        case Motif::Comet: {
            // The tail is translucent and runs under the star, so the star has to be painted last
            // to keep a clean outline.
            pen.Poly({{0.1f, -0.56f}, {0.56f, -0.1f}, {-0.82f, 0.82f}}, WithAlpha(ink, 0.5f));
            pen.Stroke(0.02f, -0.25f, -0.62f, 0.32f, 0.07f, WithAlpha(ink, 0.8f));
            pen.Stroke(0.25f, -0.02f, -0.32f, 0.62f, 0.07f, WithAlpha(ink, 0.8f));
            const std::vector<Vector2> star =
                StarPoints(pen.cx + 0.35f * pen.size, pen.cy - 0.35f * pen.size, 0.48f * pen.size,
                           0.2f * pen.size, 5, -90.0f);
            FillPolygon(pen.texture, star, ink);
            break;
        }
        case Motif::Balloon:
            pen.Circle(0.0f, -0.3f, 0.58f, ink);
            // This tapering piece continues the circle down to the ropes, so the two read as a
            // single envelope. Both use the same opaque ink, and their overlap does not show.
            pen.Poly({{-0.5f, -0.05f}, {0.5f, -0.05f}, {0.16f, 0.4f}, {-0.16f, 0.4f}}, ink);
            pen.Ellipse(0.0f, -0.28f, 0.2f, 0.45f, back);
            pen.Stroke(-0.15f, 0.4f, -0.13f, 0.58f, 0.05f, ink);
            pen.Stroke(0.15f, 0.4f, 0.13f, 0.58f, 0.05f, ink);
            pen.RoundRect(-0.2f, 0.56f, 0.2f, 0.84f, 0.05f, ink);
            break;
        case Motif::Monogram: {
            // Letters are drawn at a whole-number scale, so the wanted size is rounded and kept at
            // 1 or more; a very small pen would otherwise round to 0. A pen size of 35 gives 35 *
            // 1.6 / 7 = 8.
            const int scale = std::max(1, static_cast<int>(std::lround(pen.size * 1.6f / 7.0f)));
            const std::string text(1, monogram);
            // TextWidth is measured at the chosen scale, and half of it is taken off the centre to
            // find the left edge. The rounding to whole pixels can leave the letter up to half a
            // pixel off centre.
            const int x = static_cast<int>(
                std::lround(pen.cx - static_cast<float>(TextWidth(text, scale)) * 0.5f));
            const int y = static_cast<int>(
                std::lround(pen.cy - static_cast<float>(GLYPH_HEIGHT * scale) * 0.5f));
            // A one-pixel drop shadow, painted before the letter so that the letter covers it.
            // Small letters go without, since one pixel would be a large part of their strokes.
            if (scale >= 3) DrawText(pen.texture, text, x + 1, y + 1, scale, Shade(back, -0.4f));
            DrawText(pen.texture, text, x, y, scale, ink);
            break;
        }
    }
}

// What DrawBadge and DrawSticker need to know about one party. The info reference points into the
// static party lists, which live as long as the process, so a look may be returned and passed
// around freely.
struct PartyLook {
    const PartyInfo& info;
    Theme theme;
    Motif motif;
    char monogram;
};

// Looks the party up without a range check, so the index must exist in the theme. The two public
// drawing functions test this with Exists before they call it.
PartyLook LookOf(Theme theme, int index) {
    const PartyInfo& info = Parties(theme)[static_cast<size_t>(index)];
    if (theme == Theme::Political && static_cast<size_t>(index) < std::size(POLITICAL_MOTIFS)) {
        return {info, theme, POLITICAL_MOTIFS[index], info.shortName[0]};
    }
    return {info, theme, Motif::Monogram, info.shortName[0]};
}

// The party badge: a ring in the secondary colour around a disc in the primary colour with the
// party's picture. With face set, the picture shrinks to the top of the disc to leave room for a
// face below it.
void DrawBadge(Texture& target, const PartyLook& look, float cx, float cy, float r, bool face) {
    const Color primary = look.info.primary;
    const Color secondary = look.info.secondary;
    // The disc takes the inner 80 percent of the radius and the ring the rest. The marks further
    // down sit at 0.9 * r, the middle of that ring.
    const float discRadius = r * 0.8f;
    // The badge is built on a layer of its own because the stripes go onto what is already
    // painted. Drawn straight onto a sticker, they would also run across the arms or the star
    // burst behind the badge.
    Texture layer = BlankTexture("", target.width, target.height);
    // The extra half pixel tucks the disc's soft edge under the ring, so no gap shows between
    // them.
    FillCircle(layer, cx, cy, discRadius + 0.5f, primary);
    Stripes(layer, 7.0f, 2.5f, -45.0f, WithAlpha(Accent(primary, 0.12f), 0.8f), true);
    Ring(layer, cx, cy, r, discRadius, secondary);
    Ring(layer, cx, cy, r, r - 1.4f, Shade(secondary, -0.4f));
    Ring(layer, cx, cy, discRadius + 0.7f, discRadius - 0.5f, Accent(secondary, 0.25f));
    // Film badges have the sprocket holes of a reel in their ring; political ones a ring of dots.
    const bool reel = look.theme == Theme::Filmy;
    const int marks = reel ? 12 : 8;
    for (int i = 0; i < marks; ++i) {
        // Subtracting 90 degrees puts the first mark at the top. With 8 marks the step is 45
        // degrees, so mark 2 falls at 0 degrees, on the right.
        const float a = (360.0f * static_cast<float>(i) / static_cast<float>(marks) - 90.0f) *
                        platform::DEG2RAD;
        const float mx = cx + std::cos(a) * r * 0.9f;
        const float my = cy + std::sin(a) * r * 0.9f;
        if (reel) {
            const float h = r * 0.05f;
            FillRoundedRect(layer, mx - h, my - h, mx + h, my + h, h * 0.4f, primary);
        } else {
            FillCircle(layer, mx, my, r * 0.04f, primary);
        }
    }
    // With a face, the picture spans from 0.7 * r to 0.2 * r above the centre, which keeps it
    // clear of the eyes, whose whites begin about 0.1 * r above the centre. Without one it sits in
    // the middle at more than twice the size.
    const Pen pen =
        face ? Pen{layer, cx, cy - r * 0.45f, r * 0.25f} : Pen{layer, cx, cy, r * 0.55f};
    // The primary colour is passed as the background, so the parts a motif paints in it look like
    // holes through to the disc.
    DrawMotif(pen, look.motif, look.monogram, secondary, primary);
    Composite(target, layer, 0, 0);
}

enum class Eyes { Open, Happy, Sad, Wink };
enum class Mouth { Smile, Open, Frown };

// Here r is the badge's radius, not the eye's. Happy takes precedence over sad, and ink is used
// only for the closed, arched eye; an open eye has fixed colours that show on any badge.
void DrawEye(Texture& t, float x, float y, float r, bool happy, bool sad, Color ink) {
    if (happy) {
        Arc(t, x, y + r * 0.07f, r * 0.11f, r * 0.065f, 200.0f, 340.0f, ink);
        return;
    }
    FillEllipse(t, x, y, r * 0.12f, r * 0.15f, EYE_WHITE);
    // A sad eye looks further down: its pupil sits 0.06 * r below the eye's centre instead of 0.03
    // * r.
    const float pupilY = y + r * (sad ? 0.06f : 0.03f);
    FillCircle(t, x + r * 0.02f, pupilY, r * 0.07f, DARK_INK);
    FillCircle(t, x + r * 0.045f, pupilY - r * 0.03f, r * 0.022f, EYE_WHITE);
}

// A face on the lower part of a badge.
void DrawFace(Texture& t, float cx, float cy, float r, Eyes eyes, Mouth mouth, Color ink) {
    const float eyeY = cy + r * 0.05f;
    const float eyeDx = r * 0.3f;
    // A wink closes only the eye on the left of the picture. The call for the other eye tests for
    // Happy alone, so that one stays open.
    DrawEye(t, cx - eyeDx, eyeY, r, eyes == Eyes::Happy || eyes == Eyes::Wink, eyes == Eyes::Sad,
            ink);
    DrawEye(t, cx + eyeDx, eyeY, r, eyes == Eyes::Happy, eyes == Eyes::Sad, ink);
    if (eyes == Eyes::Sad) {
        const float th = r * 0.05f;
        // The inner end of each brow is 0.1 * r higher than the outer end, which gives the worried
        // slant.
        Line(t, {cx - r * 0.45f, eyeY - r * 0.14f}, {cx - r * 0.2f, eyeY - r * 0.24f}, th, ink);
        Line(t, {cx + r * 0.45f, eyeY - r * 0.14f}, {cx + r * 0.2f, eyeY - r * 0.24f}, th, ink);
    }
    switch (mouth) {
        case Mouth::Smile:
            Arc(t, cx, cy + r * 0.2f, r * 0.25f, r * 0.075f, 25.0f, 155.0f, ink);
            break;
        case Mouth::Open: {
            const float my = cy + r * 0.24f;
            const float mr = r * 0.27f;
            std::vector<Vector2> points;
            // Steps of 10 degrees from 0 to 180 give 19 points along the lower half of a circle,
            // as y grows downwards. The polygon's closing edge joins the last point to the first
            // and forms the straight upper lip.
            for (int deg = 0; deg <= 180; deg += 10) {
                const float a = static_cast<float>(deg) * platform::DEG2RAD;
                points.push_back({cx + std::cos(a) * mr, my + std::sin(a) * mr});
            }
            FillPolygon(t, points, ink);
            FillEllipse(t, cx, my + mr * 0.68f, mr * 0.45f, mr * 0.22f, TONGUE);
            break;
        }
        case Mouth::Frown:
            // The arc's centre is far down, at 0.55 * r, because only the top of the circle is
            // drawn; the mouth itself peaks near 0.33 * r.
            Arc(t, cx, cy + r * 0.55f, r * 0.22f, r * 0.075f, 210.0f, 330.0f, ink);
            break;
    }
}

// An arm from inside the badge out to a round hand, in the party's ring colour.
void DrawArm(Texture& t, Vector2 from, Vector2 to, float r, Color color, bool hand = true) {
    const Color outline = Shade(color, -0.45f);
    // The darker line is 2 pixels thicker, which leaves a rim of one pixel on either side of the
    // arm. The hand's radius grows by 1 for the same rim, and the hand is painted last to cover
    // the end of the arm.
    Line(t, from, to, r * 0.17f + 2.0f, outline);
    Line(t, from, to, r * 0.17f, color);
    // The thumbs-up pose passes false and paints a fist of its own at this end.
    if (!hand) return;
    FillCircle(t, to.x, to.y, r * 0.15f + 1.0f, outline);
    FillCircle(t, to.x, to.y, r * 0.15f, color);
}

// A four-pointed twinkle.
void Sparkle(Texture& t, float x, float y, float size, Color color) {
    Star(t, x, y, size, size * 0.3f, 4, -90.0f, color);
}

// Sticker badge placement: the badge sits a little low to leave room for hats and crowns.
constexpr float STICKER_CX = STICKER_SIZE * 0.5f;
constexpr float STICKER_CY = STICKER_SIZE * 0.54f;
// Measured in badge radii, the centre has 0.54 / 0.29, about 1.86, free above it, about 1.72 to
// each side and about 1.59 below. The pompom of the party hat reaches 1.72 + 0.14 = 1.86 and so
// uses up the whole height; a larger radius or a taller hat would be cut off at the edge.
constexpr float STICKER_R = STICKER_SIZE * 0.29f;

// Paints in three passes: arms or burst, then the badge, then the face and headgear. A pose
// without a case gets a bare badge with no face, so a new pose needs an entry in both switches.
// The caller must have checked the party and the pose.
Texture DrawSticker(const PartyLook& look, int pose, std::string name) {
    Texture t = BlankTexture(std::move(name), STICKER_SIZE, STICKER_SIZE);
    const float cx = STICKER_CX;
    const float cy = STICKER_CY;
    const float r = STICKER_R;
    const Color primary = look.info.primary;
    const Color secondary = look.info.secondary;
    const Color ink = InkOn(primary);
    // Converts badge units to pixels: (0, 0) is the badge's centre, length 1 its radius, and
    // negative y is up.
    auto at = [&](float x, float y) { return Vector2{cx + x * r, cy + y * r}; };

    // Behind the badge.
    switch (pose) {
        case STICKER_CHEER:
            // The arms start at 0.7, inside the badge, so the badge painted later hides the
            // shoulders and the arms seem to come from behind it.
            DrawArm(t, at(-0.7f, 0.0f), at(-1.3f, -0.85f), r, secondary);
            DrawArm(t, at(0.7f, 0.0f), at(1.3f, -0.85f), r, secondary);
            for (float side : {-1.0f, 1.0f}) {
                const Vector2 hand = at(1.3f * side, -0.85f);
                for (float deg : {-150.0f, -120.0f, -90.0f}) {
                    // Mirrors the rays for the right hand: -150 degrees on the left becomes -30 on
                    // the right, and -90 stays straight up. Both hands thus fan upwards and
                    // outwards.
                    const float a = (side < 0 ? deg : -180.0f - deg) * platform::DEG2RAD;
                    const Vector2 dir{std::cos(a), std::sin(a)};
                    Line(t, hand + dir * (r * 0.28f), hand + dir * (r * 0.42f), 2.0f, GOLD);
                }
            }
            break;
        case STICKER_THUMBS_UP: {
            DrawArm(t, at(-0.7f, 0.2f), at(-1.15f, 0.7f), r, secondary);
            const Vector2 fist = at(1.22f, -0.15f);
            DrawArm(t, at(0.7f, 0.15f), fist, r, secondary, false);
            const Color outline = Shade(secondary, -0.45f);
            // The thumb is painted before the fist, which hides its lower end; that is why its
            // outline is not extended by a pixel at the bottom as it is on the other sides.
            FillRoundedRect(t, fist.x - 0.06f * r - 1, fist.y - 0.5f * r - 1,
                            fist.x + 0.09f * r + 1, fist.y - 0.05f * r, 0.07f * r + 1, outline);
            FillRoundedRect(t, fist.x - 0.06f * r, fist.y - 0.5f * r, fist.x + 0.09f * r,
                            fist.y - 0.05f * r, 0.07f * r, secondary);
            FillRoundedRect(t, fist.x - 0.19f * r - 1, fist.y - 0.17f * r - 1,
                            fist.x + 0.19f * r + 1, fist.y + 0.17f * r + 1, 0.09f * r + 1, outline);
            FillRoundedRect(t, fist.x - 0.19f * r, fist.y - 0.17f * r, fist.x + 0.19f * r,
                            fist.y + 0.17f * r, 0.09f * r, secondary);
            Line(t, at(1.05f, -0.05f), at(1.39f, -0.05f), 1.0f, outline);
            Line(t, at(1.05f, 0.07f), at(1.39f, 0.07f), 1.0f, outline);
            break;
        }
        case STICKER_DEFEATED:
            DrawArm(t, at(-0.7f, 0.3f), at(-1.0f, 0.85f), r, secondary);
            DrawArm(t, at(0.7f, 0.3f), at(1.0f, 0.85f), r, secondary);
            break;
        case STICKER_CROWN:
            DrawArm(t, at(-0.7f, 0.0f), at(-1.25f, -0.6f), r, secondary);
            DrawArm(t, at(0.7f, 0.0f), at(1.25f, -0.6f), r, secondary);
            break;
        case STICKER_STAR_BURST:
            Star(t, cx, cy, r * 1.52f, r * 1.18f, 14, -90.0f, GOLD);
            // The second star is turned by 180 / 14, about 12.9 degrees, half the spacing of the
            // 14 points. Its lighter points therefore appear in the notches of the gold star
            // behind it.
            Star(t, cx, cy, r * 1.36f, r * 1.08f, 14, -90.0f + 180.0f / 14.0f, Shade(GOLD, 0.45f));
            break;
        case STICKER_PARTY_HAT:
            DrawArm(t, at(-0.7f, 0.0f), at(-1.25f, -0.55f), r, secondary);
            DrawArm(t, at(0.7f, 0.3f), at(1.1f, 0.8f), r, secondary);
            break;
        default:
            break;
    }

    // Goes between the two switches, because it must cover the arms and the burst yet lie under
    // the face and hats.
    DrawBadge(t, look, cx, cy, r, true);

    // The face and what goes on top of the badge.
    switch (pose) {
        case STICKER_CHEER:
            DrawFace(t, cx, cy, r, Eyes::Happy, Mouth::Open, ink);
            break;
        case STICKER_THUMBS_UP:
            DrawFace(t, cx, cy, r, Eyes::Open, Mouth::Smile, ink);
            break;
        case STICKER_DEFEATED: {
            DrawFace(t, cx, cy, r, Eyes::Sad, Mouth::Frown, ink);
            const Vector2 tear = at(-0.34f, 0.36f);
            // The tear is a triangle with a circle over its base, which rounds off the lower end.
            // It sits just below the left eye.
            FillPolygon(t,
                        std::vector<Vector2>{{tear.x, tear.y - r * 0.16f},
                                             {tear.x - r * 0.055f, tear.y},
                                             {tear.x + r * 0.055f, tear.y}},
                        TEAR);
            FillCircle(t, tear.x, tear.y, r * 0.06f, TEAR);
            // A little rain cloud over the head.
            for (float x : {-0.32f, 0.32f}) {
                const Vector2 drop = at(x * 0.8f, -1.14f);
                Line(t, drop, drop + Vector2{-1.0f, r * 0.1f}, 1.5f, TEAR);
            }
            FillCircle(t, at(-0.3f, -1.42f).x, at(-0.3f, -1.42f).y, r * 0.2f, CLOUD);
            FillCircle(t, at(0.3f, -1.42f).x, at(0.3f, -1.42f).y, r * 0.2f, CLOUD);
            FillCircle(t, at(0.0f, -1.55f).x, at(0.0f, -1.55f).y, r * 0.26f, CLOUD);
            // Joins the three puffs and squares off their underside: the side puffs reach down to
            // 1.42 - 0.2 = 1.22 radii above the centre, where this rectangle ends as well.
            FillRoundedRect(t, cx - r * 0.5f, cy - r * 1.5f, cx + r * 0.5f, cy - r * 1.22f,
                            r * 0.12f, CLOUD);
            break;
        }
        case STICKER_CROWN: {
            DrawFace(t, cx, cy, r, Eyes::Happy, Mouth::Open, ink);
            const Color rim = Shade(GOLD, -0.4f);
            // Traced from the lower left corner over the three points to the lower right. Both
            // lower corners are about 0.96 radii from the centre, so the crown rests on the ring
            // with no gap beneath it.
            std::vector<Vector2> crown = {at(-0.64f, -0.72f), at(-0.74f, -1.5f), at(-0.36f, -1.12f),
                                          at(0.0f, -1.68f),   at(0.36f, -1.12f), at(0.74f, -1.5f),
                                          at(0.64f, -0.72f)};
            FillPolygon(t, crown, GOLD);
            FillRect(t, cx - r * 0.66f, cy - r * 0.9f, cx + r * 0.66f, cy - r * 0.72f, rim);
            for (Vector2 tip : {at(-0.74f, -1.5f), at(0.0f, -1.68f), at(0.74f, -1.5f)}) {
                FillCircle(t, tip.x, tip.y, r * 0.08f, rim);
                FillCircle(t, tip.x, tip.y, r * 0.055f, Shade(GOLD, 0.5f));
            }
            for (float x : {-0.35f, 0.0f, 0.35f}) {
                // The middle jewel takes the party's colour. Comparing floats exactly works here
                // because x is taken unchanged from the literals in the loop.
                FillCircle(t, at(x, -0.81f).x, at(x, -0.81f).y, r * 0.06f,
                           x == 0.0f ? primary : EYE_WHITE);
            }
            Sparkle(t, at(-1.2f, -1.3f).x, at(-1.2f, -1.3f).y, r * 0.2f, GOLD);
            Sparkle(t, at(1.25f, -1.25f).x, at(1.25f, -1.25f).y, r * 0.15f, GOLD);
            break;
        }
        case STICKER_STAR_BURST:
            DrawFace(t, cx, cy, r, Eyes::Wink, Mouth::Smile, ink);
            break;
        case STICKER_PARTY_HAT: {
            DrawFace(t, cx, cy, r, Eyes::Happy, Mouth::Open, ink);
            // The hat is drawn on its own layer so its stripes stay on the hat.
            Texture hat = BlankTexture("", STICKER_SIZE, STICKER_SIZE);
            const Vector2 left = at(-0.52f, -0.74f);
            const Vector2 right = at(0.32f, -0.96f);
            const Vector2 apex = at(0.26f, -1.72f);
            FillPolygon(hat, std::vector<Vector2>{left, right, apex}, primary);
            Stripes(hat, 6.0f, 2.5f, -20.0f, secondary, true);
            Composite(t, hat, 0, 0);
            // The brim is drawn on the sticker after the hat has been merged, so it stays free of
            // stripes and covers the hat's lower edge.
            Line(t, left, right, r * 0.12f, GOLD);
            FillCircle(t, apex.x, apex.y, r * 0.14f, EYE_WHITE);
            // Confetti at fixed places, so the sticker is the same every time.
            struct Bit {
                float x, y;
                bool round;
            };
            constexpr Bit BITS[] = {{-1.3f, -1.2f, false}, {1.25f, -1.35f, true},
                                    {1.45f, -0.3f, false}, {-1.5f, 0.2f, true},
                                    {1.35f, 0.75f, true},  {-1.2f, 0.95f, false},
                                    {-0.6f, -1.55f, true}, {0.9f, -1.55f, false}};
            const Color colours[] = {GOLD, primary, secondary, TONGUE, TEAR};
            int i = 0;
            for (const Bit& bit : BITS) {
                const Vector2 p = at(bit.x, bit.y);
                // The five colours repeat in order over the eight bits, so the sixth is gold again
                // and the last one, 7 % 5 = 2, takes the secondary colour.
                const Color c = colours[i++ % 5];
                if (bit.round) {
                    FillCircle(t, p.x, p.y, r * 0.07f, c);
                } else {
                    FillRect(t, p.x - r * 0.1f, p.y - r * 0.05f, p.x + r * 0.1f, p.y + r * 0.05f,
                             c);
                }
            }
            break;
        }
        default:
            break;
    }
    return t;
}

// Moves the pixels into a shared, constant texture and names the sprite after it. From here on the
// artwork cannot be changed through the sprite, which is what allows it to be shared.
SpritePtr ToSprite(Texture texture) {
    auto shared = std::make_shared<const Texture>(std::move(texture));
    return std::make_shared<const Sprite>(Sprite{shared->name, shared});
}

// Both lists run in party order, so one index selects the emblem and the stickers of the same
// party.
struct ThemeArt {
    std::vector<SpritePtr> emblems;
    std::vector<PartyStickers> stickers;
};

// Forms the common part of the texture names, such as "political-3", which leads to
// "party-political-3" and "sticker-political-3-0".
std::string PartyId(Theme theme, int index) {
    return std::string(ThemeName(theme)) + "-" + std::to_string(index);
}

// An unknown theme has a count of 0, so no index exists in it.
bool Exists(Theme theme, int index) {
    return index >= 0 && index < PartyCount(theme);
}

ThemeArt BuildThemeArt(Theme theme) {
    // Each party's artwork on a thread of its own: the drawing is pure, and the same pixels
    // come out in whatever order the parties finish.
    struct PartyArt {
        SpritePtr emblem;
        PartyStickers stickers;
    };
    std::vector<std::future<PartyArt>> drawing;
    for (int i = 0; i < PartyCount(theme); ++i) {
        // The theme and index are captured by value, as i moves on while the task runs. The task
        // must not call Art or the sprite getters: Art is still initialising its static at this
        // point and waits for these tasks, so neither side could finish.
        drawing.push_back(std::async(platform::WORKER_LAUNCH, [theme, i] {
            PartyArt party{ToSprite(DrawPartyEmblem(theme, i)), {}};
            for (int pose = 0; pose < STICKER_COUNT; ++pose) {
                party.stickers.partyStickerArray.push_back(
                    ToSprite(DrawPartySticker(theme, i, pose)));
            }
            return party;
        }));
    }
    ThemeArt art;
    // Results are collected in the order the tasks were started, not the order they finish, which
    // keeps each one at its party's index. An exception thrown by a task comes out of get() here.
    for (auto& party : drawing) {
        PartyArt done = party.get();
        art.emblems.push_back(std::move(done.emblem));
        art.stickers.push_back(std::move(done.stickers));
    }
    return art;
}

// The theme's artwork, drawn on first use. It never changes afterwards, so one copy serves
// every device in the process (the language makes the first use thread-safe).
const ThemeArt& Art(Theme theme) {
    // Each theme has its own static, so asking for one does not draw the other. Any value other
    // than Filmy ends up with the political artwork, so callers must rule out unknown themes
    // first.
    if (theme == Theme::Filmy) {
        static const ThemeArt filmy = BuildThemeArt(Theme::Filmy);
        return filmy;
    }
    static const ThemeArt political = BuildThemeArt(Theme::Political);
    return political;
}

// The what argument is the name of the calling function, for the log. Political index 9 gives
// "PartySprite: the political theme has no party 9 (0..7)"; the range is left out when the theme
// has no parties.
bool CheckIndex(Theme theme, int index, const char* what) {
    if (Exists(theme, index)) return true;
    const int count = PartyCount(theme);
    Debug::LogWarning(std::string(what) + ": the " + ThemeName(theme) + " theme has no party " +
                      std::to_string(index) +
                      (count > 0 ? " (0.." + std::to_string(count - 1) + ")" : std::string()));
    return false;
}

}  // namespace

const char* ThemeName(Theme theme) {
    switch (theme) {
        case Theme::Political:
            return "political";
        case Theme::Filmy:
            return "filmy";
    }
    // Reached only by a value cast to Theme that matches neither case.
    return "unknown";
}

// The reference stays valid for the life of the process. An unknown theme yields an empty list
// rather than an error, and the range checks rely on that.
const std::vector<PartyInfo>& Parties(Theme theme) {
    switch (theme) {
        case Theme::Political:
            return PoliticalParties();
        case Theme::Filmy:
            return FilmParties();
    }
    static const std::vector<PartyInfo> none;
    return none;
}

int PartyCount(Theme theme) {
    return static_cast<int>(Parties(theme).size());
}

// Returns nullptr with a warning for a party that does not exist. The first valid call for a theme
// waits until all its emblems and stickers are drawn; later calls only copy a pointer.
SpritePtr PartySprite(Theme theme, int index) {
    if (!CheckIndex(theme, index, "PartySprite")) return nullptr;
    return Art(theme).emblems[static_cast<size_t>(index)];
}

// Returns a copy of the set, so a caller may alter its list without touching the cache, while the
// sprites in it remain shared. A party that does not exist gives an empty set and a warning.
PartyStickers PartyStickerSet(Theme theme, int index) {
    if (!CheckIndex(theme, index, "PartyStickerSet")) return {};
    return Art(theme).stickers[static_cast<size_t>(index)];
}

std::vector<SpritePtr> PartySpriteList(Theme theme) {
    // Needed because Art would answer an unknown theme with the political artwork.
    if (PartyCount(theme) == 0) return {};
    return Art(theme).emblems;
}

std::vector<PartyStickers> PartyStickersList(Theme theme) {
    if (PartyCount(theme) == 0) return {};
    return Art(theme).stickers;
}

// Draws anew on each call and returns a default texture for a missing party, without the warning
// that PartySprite logs.
Texture DrawPartyEmblem(Theme theme, int index) {
    if (!Exists(theme, index)) return {};
    Texture t =
        BlankTexture("party-" + PartyId(theme, index), PARTY_SPRITE_SIZE, PARTY_SPRITE_SIZE);
    const float c = PARTY_SPRITE_SIZE * 0.5f;
    // The radius stops 1.5 pixels short of the edge, so the ring's smoothed rim is not clipped.
    DrawBadge(t, LookOf(theme, index), c, c, c - 1.5f, false);
    return t;
}

Texture DrawPartySticker(Theme theme, int index, int pose) {
    // The party is tested before LookOf indexes the list with it, and the pose is held to
    // 0..STICKER_COUNT - 1.
    if (!Exists(theme, index) || pose < 0 || pose >= STICKER_COUNT) return {};
    return DrawSticker(LookOf(theme, index), pose,
                       "sticker-" + PartyId(theme, index) + "-" + std::to_string(pose));
}

}  // namespace assets

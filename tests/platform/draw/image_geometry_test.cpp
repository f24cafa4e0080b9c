/*
 * Checks the triangles that AddImage produces for partly filled and aspect-preserving images.
 * Filled draws one image into a fixed square, and Area and Bounds reduce the resulting vertex list
 * to numbers that can be worked out by hand. The linear cases compare bounds and texture
 * coordinates; the radial ones add the covered area, because different sweeps can share the same
 * bounds.
 */
#include "platform/draw/image_geometry.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::draw;

namespace {

// Sums the triangles' areas from cross products, reading the vertices in threes. The absolute
// value is taken per triangle, so opposite windings don't cancel out, and overlapping triangles
// count twice and show up as too much area.
float Area(const DrawList& list) {
    float area = 0;
    for (size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const Vector2 a = list.vertices[i].position, b = list.vertices[i + 1].position,
                      c = list.vertices[i + 2].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// The start values are inverted so that the first vertex replaces them. An empty list therefore
// gives a negative size, and callers need at least one vertex.
Rect Bounds(const DrawList& list) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : list.vertices) {
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

DrawList Filled(FillMethod method, FillOrigin origin, float amount, bool clockwise = true) {
    ImageLook look;
    look.type = ImageType::Filled;
    look.fillMethod = method;
    look.fillOrigin = origin;
    look.fillAmount = amount;
    look.fillClockwise = clockwise;
    DrawList list;
    // The square runs from 100 to 180 in x and from 200 to 280 in y, with its centre at (140, 240)
    // and an area of 6400. Different x and y offsets reveal swapped axes.
    AddImage(list, look, {100, 200, 80, 80});
    return list;
}

}  // namespace

TEST(ImageGeometryTest, LinearFillsUncoverFromTheirOrigin) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        Rect expected;
    } cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, {100, 200, 20, 80}},
        {FillMethod::Horizontal, FillOrigin::Right, {160, 200, 20, 80}},
        {FillMethod::Vertical, FillOrigin::Top, {100, 200, 80, 20}},
        {FillMethod::Vertical, FillOrigin::Bottom, {100, 260, 80, 20}},
    };
    // A quarter of 80 is 20, so a fill from the right starts at 180 - 20 = 160 and one from the
    // bottom at 280 - 20 = 260.
    for (const Case& c : cases) {
        const DrawList list = Filled(c.method, c.origin, 0.25f);
        const Rect b = Bounds(list);
        EXPECT_FLOAT_EQ(b.x, c.expected.x);
        EXPECT_FLOAT_EQ(b.y, c.expected.y);
        EXPECT_FLOAT_EQ(b.width, c.expected.width);
        EXPECT_FLOAT_EQ(b.height, c.expected.height);
        // The texture is cut, not squeezed: a vertex's u and v follow its place in the rectangle.
        for (const Vertex& v : list.vertices) {
            EXPECT_FLOAT_EQ(v.uv.x, (v.position.x - 100) / 80);
            EXPECT_FLOAT_EQ(v.uv.y, (v.position.y - 200) / 80);
        }
    }
    // Nothing filled means no vertices at all, not triangles of zero size.
    EXPECT_TRUE(Filled(FillMethod::Horizontal, FillOrigin::Left, 0).vertices.empty());
}

TEST(ImageGeometryTest, RadialFillsSweepFromTheirSideInTheirDirection) {
    // A quarter from the bottom, clockwise on the screen: the bottom-left quarter.
    DrawList quarter = Filled(FillMethod::Radial360, FillOrigin::Bottom, 0.25f);
    EXPECT_NEAR(Area(quarter), 1600, 0.5f);
    Rect b = Bounds(quarter);
    EXPECT_FLOAT_EQ(b.x, 100);
    EXPECT_FLOAT_EQ(b.y, 240);
    EXPECT_FLOAT_EQ(b.width, 40);
    EXPECT_FLOAT_EQ(b.height, 40);

    // The other way round from the top: the top-left quarter.
    b = Bounds(Filled(FillMethod::Radial360, FillOrigin::Top, 0.25f, false));
    EXPECT_FLOAT_EQ(b.x, 100);
    EXPECT_FLOAT_EQ(b.y, 200);
    EXPECT_FLOAT_EQ(b.width, 40);
    EXPECT_FLOAT_EQ(b.height, 40);

    // An eighth (to a corner), most of it and all of it cover their share of a square.
    EXPECT_NEAR(Area(Filled(FillMethod::Radial360, FillOrigin::Right, 0.125f)), 800, 0.5f);
    EXPECT_NEAR(Area(Filled(FillMethod::Radial360, FillOrigin::Left, 0.875f)), 5600, 0.5f);
    EXPECT_NEAR(Area(Filled(FillMethod::Radial360, FillOrigin::Left, 1)), 6400, 0.5f);
}

TEST(ImageGeometryTest, PreservedAspectFitsThePictureInsideItsRectangle) {
    auto texture = std::make_shared<Texture>();
    texture->width = 200;
    texture->height = 100;
    ImageLook look;
    look.texture = texture;
    look.preserveAspect = true;
    DrawList list;
    // The 200 x 100 picture is scaled by 0.5 to 100 x 50, and the 50 left over in height is split
    // evenly, which puts its top at 25.
    AddImage(list, look, {0, 0, 100, 100});
    const Rect b = Bounds(list);
    EXPECT_FLOAT_EQ(b.y, 25);
    EXPECT_FLOAT_EQ(b.height, 50);
    EXPECT_FLOAT_EQ(b.width, 100);
    EXPECT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, texture);
}

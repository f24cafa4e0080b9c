#pragma once

// The texts of a frame as the player sees them: each laid out with the fonts the pictures are
// drawn with, its rectangle on the screen, whether it runs out of its box, and whether anything
// opaque drawn after it hides it. Tests of every scene compare them for overlaps.

#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/scene_drawer.h"
#include "platform/math.h"
#include "platform/sdl/image_target.h"
#include "platform/sdl/sdl_painter.h"

namespace test {

struct DrawnText {
    std::string text;
    platform::Rect rect;  // what its lines cover on the screen
    bool clipped;         // its lines run out of its box
    platform::Color color;
    float pixelSize = 0;  // its size in pixels of the screen
    bool shaded = false;  // a see-through shade drawn after it lies over it
};

// The visible texts of a frame, each with the rectangle its laid-out lines cover. A text under
// an opaque face drawn after it (a dialog over a panel) is not visible.
std::vector<DrawnText> TextsOf(const platform::draw::DrawList& list, platform::sdl::FontSet& fonts);

// The texts less those under the achievement notice while its opaque card slides over the top
// of the screen: the card hides them, so they clash with nothing.
std::vector<DrawnText> Uncovered(platform::Device& d, std::vector<DrawnText> texts);

std::string Describe(const DrawnText& t);

// Every pair of texts that overlap by more than a pixel each way, and every text out of its box.
std::vector<std::string> Overlaps(const std::vector<DrawnText>& texts);

// Draws a device's frame and lays out its texts, with what it needs kept between frames.
class TextLook {
  public:
    // The visible texts of the device's screen now, less those under the achievement notice.
    std::vector<DrawnText> Texts(platform::Device& d);
    // The overlaps and clipped texts of the screen now.
    std::vector<std::string> Overlaps(platform::Device& d);
    // Every text of the screen now that reads poorly on what is drawn under it: its colour (over
    // that, if see-through) against the least contrasting of a few points under its lines falls
    // below 4.5 : 1, or 3 : 1 for a title-sized text. Texts under a shade are left out.
    std::vector<std::string> PoorContrast(platform::Device& d);
    // With HOMEWARD_TEXT_PICTURES naming a folder, writes the device's screen there as
    // name.png, to look at what a test saw; otherwise does nothing.
    void Picture(platform::Device& d, const std::string& name);

  private:
    platform::sdl::FontSet fonts_{nullptr};
    platform::draw::SceneDrawer drawer_;
    std::unique_ptr<platform::sdl::ImageTarget> image_;  // kept while the screen keeps its size
};

}  // namespace test

#pragma once

#include <optional>

#include "platform/draw/draw_list.h"
#include "platform/ui/image.h"

namespace platform::draw {

// How an interface image looks this frame: what the image holds, with the colour already
// tinted by its button's state.
struct ImageLook {
    TexturePtr texture;
    Color color = Color::White();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;
};

// The part of rect a picture of the given size covers when fitted inside it, centred.
Rect FitInside(Rect rect, float pictureWidth, float pictureHeight);

// Adds the triangles of an image drawn in rect (logical pixels): the whole rectangle, or the
// part a filled image uncovers. Horizontal fills grow from the left or right edge, vertical ones
// from the top or bottom, radial ones sweep around the centre from the origin side, clockwise
// on the screen unless told otherwise.
void AddImage(DrawList& list, const ImageLook& look, Rect rect,
              const std::optional<Rect>& clip = std::nullopt);

}  // namespace platform::draw

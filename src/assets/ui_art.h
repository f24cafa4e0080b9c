#pragma once

// The generated look of the interface: button and panel faces drawn at the size they are shown,
// icon glyphs, the type scale and the palette of each theme.

#include <string>

#include "assets/parties.h"
#include "platform/math.h"
#include "platform/render.h"

namespace assets {

// Sizes of text in canvas units, from the largest to the smallest.
struct TypeScale {
    static constexpr int TITLE = 48;
    static constexpr int HEADING = 36;
    static constexpr int BODY = 30;
    static constexpr int CAPTION = 22;
};

// The interface colours of a theme. Every ink is chosen to read on the faces it is drawn on
// with a contrast of at least 4.5 : 1.
struct UiPalette {
    platform::Color background;  // behind everything
    platform::Color panel;       // full-screen panels and dialogs
    platform::Color popup;       // a box over a panel
    platform::Color row;         // a switch or list row on a panel
    platform::Color card;        // light cards and list entries
    platform::Color button;      // the main action
    platform::Color buttonInk;   // caption on a button or card
    platform::Color cardMuted;   // a hint or second line on a card
    platform::Color text;        // text on the background, a panel, a popup or a row
    platform::Color muted;       // second lines, hints and notes there
    platform::Color accent;      // titles and highlights there
    platform::Color warning;     // a refusal or an error there
};

// The palette of a theme: navy and gold for the election, plum and gold for the film awards.
const UiPalette& PaletteOf(Theme theme);

// The contrast ratio of two opaque colours, 1 (none) to 21 (black on white).
float ContrastRatio(platform::Color a, platform::Color b);

// How a button shows the pointer.
enum class FaceState { Normal, Hover, Pressed };

// Pixels of texture per canvas unit: enough for a full-screen window on a tall phone screen.
constexpr int UI_ART_SCALE = 2;

// A raised, rounded button face of width x height canvas units in the base colour: a soft drop
// shadow, a darker lip below the body, a top-lit body and a gloss along its upper half. Hover
// lightens the face; pressed sinks the body onto its lip. Drawn at UI_ART_SCALE.
platform::Texture DrawButtonFace(int width, int height, platform::Color base, FaceState state);
// Canvas units the body of a face sinks when pressed (a caption follows it).
float PressedDrop(int height);

// A dialog or box face: rounded corners, a soft shadow and a light rim along its top.
platform::Texture DrawPanelFace(int width, int height, platform::Color base);

// The icon glyphs the interface uses.
enum class Icon {
    Pause,
    Chat,
    Sticker,
    Back,
    Forward,
    Close,
    Settings,
    SoundOn,
    SoundOff,
    MusicOn,
    MusicOff,
};

// An icon glyph in the ink colour, centred in a transparent square of size x size pixels.
platform::Texture DrawIcon(Icon icon, int size, platform::Color ink);

// The sprite of a texture, sharing it.
platform::SpritePtr SpriteOf(platform::Texture texture);

}  // namespace assets

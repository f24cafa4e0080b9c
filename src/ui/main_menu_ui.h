#pragma once

#include <cstdint>

#include "platform/behaviour.h"
#include "platform/device_static.h"

// The main menu. Its statics carry the theme and the way back into the menu across scenes.
class MainMenuUI : public platform::Behaviour {
public:
    // The theme on the carousel.
    enum class Mode : int32_t { Filmy = 0, Political = 1, Cricket = 2 };

    static inline platform::DeviceStatic<Mode> selectedMode{Mode::Filmy};
    // Set by a match before it returns to the menu: open the lobby, or the party selection.
    static inline platform::DeviceStatic<bool> startInLobby{false};
    static inline platform::DeviceStatic<bool> startInPartySelect{false};
};

/*
 * Steps a text through four dot patterns by adding up frame time.
 */
#include "ui/text_animation.h"

#include "platform/device.h"
#include "platform/ui/text.h"

void TextAnimation::Update() {
    static constexpr const char* DOTS[4] = {".", "..", "...", ""};
    currentTime += device().time.deltaTime;
    if (currentTime <= totalTimer) return;
    currentTime = 0;
    // The index is a public field, so a value set from outside is brought back into the array's
    // range before use.
    if (index < 0 || index > 3) index = 0;
    if (dotText) dotText->text = DOTS[index];
    index = (index + 1) % 4;
}

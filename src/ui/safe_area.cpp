/*
 * Converts the safe area from pixels into anchor fractions, once, at Awake.
 */
#include "ui/safe_area.h"

#include <string>

#include "platform/device.h"
#include "platform/ui/rect_transform.h"

void SafeArea::Awake() {
    const platform::Application& app = device().application;
    const float w = static_cast<float>(app.screenWidth);
    const float h = static_cast<float>(app.screenHeight);
    // Guards the divisions below; the anchors keep their earlier values.
    if (w <= 0 || h <= 0) {
        Debug::LogWarning("SafeArea: no screen size (" + std::to_string(app.screenWidth) + "x" +
                          std::to_string(app.screenHeight) + "); anchors left as they are");
        return;
    }
    const platform::Rect& safe = app.safeArea;
    platform::RectTransform& rect = platform::RectTransform::Of(gameObject());
    // On a screen 2000 pixels high, a safe area with y 100 and height 1800 gives vertical anchors
    // of 0.05 and 0.95.
    rect.anchorMin = {safe.x / w, safe.y / h};
    rect.anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
}

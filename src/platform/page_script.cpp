/*
 * Keeps a page script and an editor flag per device, read and replaced through free functions.
 */
#include "platform/page_script.h"

#include "platform/device_static.h"

namespace platform {

namespace {
DeviceStatic<std::shared_ptr<PageScript>> pageScript;
DeviceStatic<bool> inEditor{false};
}  // namespace

PageScript* CurrentPageScript() {
    // Borrowed pointer, null when none is installed; don't keep it across SetPageScript, which
    // drops the slot's share of ownership.
    return pageScript.Get().get();
}

void SetPageScript(std::shared_ptr<PageScript> script) {
    pageScript = std::move(script);
}

bool RunsInEditor() {
    return inEditor;
}

void SetRunsInEditor(bool value) {
    inEditor = value;
}

}  // namespace platform

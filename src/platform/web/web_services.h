#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/draw/draw_list.h"
#include "platform/log.h"
#include "platform/render.h"

namespace platform::web {

// What the game's addresses go to: a new tab of the browser. Only a web address of the form the
// settings check is opened; anything else is refused with a warning. The log must outlive the
// opener. (browser is false only where no page is shown, and then the address is logged.)
std::function<void(const std::string&)> UrlOpener(Log& log, bool browser);

// The screen capture's picture of a frame the canvas showed: the list painted again at the
// device's screen size by the canvas's WebGL, read back from the graphics device.
class FramePicture {
  public:
    explicit FramePicture(Log* log = nullptr) : log_(log) {}
    std::optional<Texture> Of(const draw::DrawList& list);

  private:
    Log* log_;
};

// The browser writes no pictures to files: --screenshot is refused with this reason.
class ImageTarget {
  public:
    ImageTarget(int, int, Log* = nullptr) {}
    bool ok() const { return false; }
    const std::string& error() const { return error_; }
    void Draw(const draw::DrawList&) {}
    bool SavePng(const std::string&, std::string& why) const {
        why = error_;
        return false;
    }

  private:
    std::string error_ = "the browser writes no pictures to files";
};

// Nothing of the page is left to stop at the end.
inline void ShutDown() {}

// The page's preference store: the key under which a store of the given path is kept in the
// browser's local storage.
std::string StorageKey(const std::string& path);

}  // namespace platform::web

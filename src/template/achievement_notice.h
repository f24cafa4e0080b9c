#pragma once

#include <deque>
#include <string>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"

namespace platform {
class Device;
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

// The short notice of an unlocked achievement: a card that slides down at the top of the screen,
// over the seat bars and below the advert banner, stays a moment and slides away. It lives on a
// canvas of its own across scene loads, takes no taps (everything under it stays playable), and
// never reaches down to the die or the roll button. Unlocks that come together are shown one
// after the other.
class AchievementNotice : public platform::Behaviour {
  public:
    static constexpr const char* NAME = "AchievementNotice";
    static constexpr const char* CARD_NAME = "AchievementNoticeCard";
    static constexpr const char* TITLE_NAME = "AchievementNoticeTitle";
    // Seconds a notice is up, its slides included.
    static constexpr float SHOWN_SECONDS = 2.5f;
    // Seconds of the slide in (and of the slide out).
    static constexpr float SLIDE_SECONDS = 0.3f;
    // Above the scenes and their fades, below the full-screen advert and the banner.
    static constexpr int SORTING_ORDER = 900;
    // Where the card rests: its top edge, in canvas units from the top of the screen, and its size.
    static constexpr float REST_TOP = 104;
    static constexpr float WIDTH = 700;
    static constexpr float HEIGHT = 92;

    // Builds the device's notice on its canvas, kept across scene loads; a second call returns the
    // first notice.
    static AchievementNotice* Create(platform::Device& device);
    // The device's notice, or none.
    static AchievementNotice* Instance();
    // Shows the notice of the achievement with that title (after those already waiting). Does
    // nothing on a device without a notice.
    static void Announce(const std::string& title);

    // Moves the card on; the notice runs on real time, so a paused game still sees it go.
    void Update() override;

    // True while a notice is up.
    bool showing() const { return showing_; }
    // The title of the notice that is up (or was up last).
    const std::string& shownTitle() const { return shownTitle_; }
    // Notices waiting for the one that is up.
    size_t waiting() const { return queue_.size(); }

  private:
    void Build();
    void Place(float elapsed);

    platform::GameObject* card_ = nullptr;
    platform::RectTransform* cardRect_ = nullptr;
    platform::Text* title_ = nullptr;
    std::deque<std::string> queue_;
    std::string shownTitle_;
    bool showing_ = false;
    float elapsed_ = 0;

    static inline platform::DeviceStatic<platform::Ref<AchievementNotice>> instance_;
};

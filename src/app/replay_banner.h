#pragma once

#include <string>

#include "assets/parties.h"
#include "platform/behaviour.h"

class Replay;
namespace platform {
class Device;
class Text;
}  // namespace platform

// What a replay tells the one watching it, where the match would show its ROLL button: that this
// is a replay, the move it stands at of how many, its pace, and the keys that change it. It is a
// canvas of its own, kept across scene loads, above the match and below adverts and notices.
class ReplayBanner : public platform::Behaviour {
  public:
    static constexpr int SORTING_ORDER = 850;

    static ReplayBanner* Create(platform::Device& device, const Replay& replay,
                                assets::Theme theme);

    void LateUpdate() override;

    // The banner's first line as it reads now, for a record of total moves.
    static std::string Status(const Replay& replay, int total);
    static const char* const KEYS;

  private:
    const Replay* replay_ = nullptr;
    platform::Text* status_ = nullptr;
    int total_ = 0;  // the record's moves, counted once
};

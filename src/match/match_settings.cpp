#include "match/match_settings.h"

#include "platform/device_static.h"

namespace {
// The record lives in the device, so each device of a process has its own settings.
const platform::DeviceStatic<MatchSettings> settings;
}  // namespace

MatchSettings& MatchSettings::Current() {
    return settings.Get();
}

#pragma once

#include "platform/device.h"
#include "platform/settings.h"

// Makes the settings the device's: the package identifier of its application, the addresses of
// the template's record, and what the services read later.
void ApplySettings(platform::Device& device, const platform::Settings& settings);

// Creates the services that live across scene loads (adverts, analytics, the rating prompt) on
// objects of their own, kept across loads. Called once, before the first scene loads; a second
// call adds nothing (later managers destroy themselves).
void CreatePersistentServices(platform::Device& device);

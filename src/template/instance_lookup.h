#pragma once

#include "platform/device.h"
#include "platform/device_static.h"
#include "platform/ref.h"

// The template's singletons: each keeps a device-scoped reference to its registered instance.
// When none is registered (or it is gone), the first live object of the type in the loaded
// scenes is taken and remembered.
template <class T>
T* LookUpInstance(const platform::DeviceStatic<platform::Ref<T>>& slot) {
    platform::Ref<T>& ref = slot.Get();
    if (!ref) {
        if (platform::Device* d = platform::Device::CurrentOrNull()) {
            ref.Reset(d->FindObjectOfType<T>());
        }
    }
    return ref.Get();
}

// Makes target the registered instance.
template <class T>
void RegisterInstance(const platform::DeviceStatic<platform::Ref<T>>& slot, T* target) {
    slot.Get().Reset(target);
}

#pragma once

#include <memory>
#include <utility>

namespace platform {

namespace detail {
// A fresh slot number for a device-scoped static; slots are numbered once per process.
int NextStaticSlot();

struct StaticSlotBase {
    virtual ~StaticSlotBase() = default;
};
template <class T>
struct StaticSlot : StaticSlotBase {
    explicit StaticSlot(const T& v) : value(v) {}
    T value;
};

// The current device's storage for slot, created from initial on first use.
StaticSlotBase*& DeviceSlot(int slot);
}  // namespace detail

// State the design calls process-wide (match settings, singletons' instance): one copy per
// device, so several devices can live in one process. Reads and writes go to the current
// device's copy, which starts at the initial value.
template <class T>
class DeviceStatic {
  public:
    DeviceStatic() : DeviceStatic(T{}) {}
    explicit DeviceStatic(T initial)
        : initial_(std::move(initial)), slot_(detail::NextStaticSlot()) {}
    DeviceStatic(const DeviceStatic&) = delete;
    DeviceStatic& operator=(const DeviceStatic&) = delete;

    T& Get() const {
        detail::StaticSlotBase*& s = detail::DeviceSlot(slot_);
        if (!s) s = new detail::StaticSlot<T>(initial_);
        return static_cast<detail::StaticSlot<T>*>(s)->value;
    }
    operator T&() const { return Get(); }
    DeviceStatic& operator=(T v) {
        Get() = std::move(v);
        return *this;
    }
    // For pointers and references: GameManager::instance->field.
    T& operator->() const { return Get(); }
    // Puts the current device's copy back to the initial value.
    void Reset() const { Get() = initial_; }

  private:
    T initial_;
    int slot_;
};

}  // namespace platform

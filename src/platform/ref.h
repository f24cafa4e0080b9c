#pragma once

#include <memory>

namespace platform {

// Marks the life of an object or component; references watch it.
struct LifeToken {};

// A reference to an object or component that reads as empty once its target is destroyed, the
// way scene references behave. Use it wherever a target may go away before the holder does.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    void Reset(T* target) {
        ptr_ = target;
        life_ = target ? target->lifeToken() : std::weak_ptr<LifeToken>{};
    }
    // The target, or none when it is gone.
    T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

}  // namespace platform

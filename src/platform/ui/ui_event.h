#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A list of listeners the UI calls when something happens (a click, an edit). A listener may add
// or remove listeners while it runs; the change applies from the next call.
template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; the number returned removes it again.
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    // Removes the listener AddListener numbered id; nothing if there is none.
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls every listener in the order they were added.
    void Invoke(Args... args) const {
        std::vector<Entry> now = listeners_;
        for (const Entry& e : now) {
            if (e.call) e.call(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace platform

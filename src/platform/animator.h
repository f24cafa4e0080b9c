#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/behaviour.h"

namespace platform {

// Animation parameters of an object: named bools and triggers. The renderer reads them.
class Animator : public Behaviour {
  public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    // Takes a set trigger (the animation that reacts to it calls this); false if it was not set.
    bool ConsumeTrigger(const std::string& name) { return triggers_.erase(name) > 0; }

  private:
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
};

}  // namespace platform

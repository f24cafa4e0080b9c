#pragma once

#include <vector>

#include "platform/behaviour.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace platform {

// Keeps its object turned towards the weighted centre of its sources, after every Update.
class LookAtConstraint : public Behaviour {
  public:
    struct Source {
        Ref<GameObject> target;
        float weight = 1;
    };

    void AddSource(GameObject& target, float weight) {
        sources_.push_back({Ref<GameObject>(&target), weight});
    }
    int sourceCount() const { return static_cast<int>(sources_.size()); }
    void LateUpdate() override;

  private:
    std::vector<Source> sources_;
    bool aimed_ = false;
    Vector3 lastTarget_;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
};

}  // namespace platform

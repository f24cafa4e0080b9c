#pragma once

#include <functional>
#include <string>

namespace platform {

class GameObject;

// A template for Instantiate: a name and the code that builds the object's components and
// children, the way a scene file would.
struct Prefab {
    std::string name;
    std::function<void(GameObject&)> build;
};

}  // namespace platform

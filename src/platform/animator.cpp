/*
 * Looks up a named bool without adding it; unknown names read false.
 */
#include "platform/animator.h"

namespace platform {

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace platform

#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace platform {

class RectTransform;

// Clips everything below its object to the object's rectangle: what lies outside neither draws
// nor catches the pointer (the viewport of a scroll view).
class RectMask : public Component {
  public:
    bool enabled = true;

    RectTransform& rectTransform() const { return *rect_.Get(); }

  protected:
    void OnAttach() override;
    void OnDetach() override;

  private:
    Ref<RectTransform> rect_;
};

}  // namespace platform

#pragma once

#include <string>
#include <string_view>

#include "platform/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Graphic;
class Text;

// What an input field holds, and so how it shows it.
enum class ContentType {
    Standard,
    Password,  // shown as one asterisk per character
};

// A one-line text entry. A tap focuses it (one field at a time, kept by the event system); while
// focused, typed text is appended, Backspace deletes the last character and Enter ends the edit,
// as does a tap anywhere else. Lengths count characters (UTF-8 code points), not bytes.
class InputField : public Selectable {
  public:
    // Shows DisplayText(); the field turns its rich text off, so typed tags show as typed.
    Ref<Text> textComponent;
    // Shown (enabled) while the text is empty.
    Ref<Graphic> placeholder;
    // The most characters the text may hold; 0 for no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    // Called with the new text after every change.
    UiEvent<const std::string&> onValueChanged;
    // Called with the text when an edit ends (Enter, a tap elsewhere, DeactivateInputField).
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit); the listeners hear of a change.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // The text as the renderer shows it: asterisks for a password.
    std::string DisplayText() const;

    bool isFocused() const;
    // Focuses the field (ending another field's edit), when interactable.
    void ActivateInputField();
    // Ends the edit if the field is focused.
    void DeactivateInputField();

    // Adds typed text at the end, within the limit; control characters and invalid UTF-8
    // are dropped.
    void AppendText(std::string_view typed);
    // Removes the last character.
    void DeleteBackward();

    // Focuses the field, when interactable.
    void OnTap() override { ActivateInputField(); }
    void OnEnable() override { Refresh(); }
    void OnDisable() override;

  private:
    void Changed(const std::string& before);
    void Refresh();
    std::string text_;
};

}  // namespace platform

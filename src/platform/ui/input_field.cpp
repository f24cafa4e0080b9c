/*
 * Edits a UTF-8 string and keeps the label and placeholder in step with it. SetText, AppendText
 * and DeleteBackward copy the old text, make the edit and end in Changed, which refreshes the
 * display before it tells the listeners. Focus is not stored here: the event system holds the
 * focused field, and the focus methods ask it. The helpers at the top count in characters, so the
 * limit and the password asterisks agree on what one character is.
 */
#include "platform/ui/input_field.h"

#include <utility>

#include "platform/device.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

bool InRange(unsigned char c, unsigned lo, unsigned hi) {
    return c >= lo && c <= hi;
}

// The length of the well-formed UTF-8 sequence starting at i, or 0 when the bytes there are not
// one (overlong forms, surrogates and values past U+10FFFF included).
size_t SequenceLength(std::string_view s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = at(i);
    size_t left = s.size() - i;
    if (b < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, so the two-byte range starts at C2 and they end
    // up at the final 0.
    if (InRange(b, 0xC2, 0xDF)) return left >= 2 && InRange(at(i + 1), 0x80, 0xBF) ? 2 : 0;
    // Some lead bytes narrow the range of the second byte: E0 80 and F0 80 would be overlong, ED
    // A0 a surrogate, F4 90 past U+10FFFF. Later bytes take the full 80..BF.
    unsigned lo = 0x80, hi = 0xBF;
    size_t n = 0;
    if (InRange(b, 0xE0, 0xEF)) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (InRange(b, 0xF0, 0xF4)) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first, so a sequence cut off by the end of s gives 0 without reading
    // past it.
    if (left < n || !InRange(at(i + 1), lo, hi)) return 0;
    for (size_t k = 2; k < n; ++k) {
        if (!InRange(at(i + k), 0x80, 0xBF)) return 0;
    }
    return n;
}

// Characters in s; a byte that starts no well-formed sequence counts as one.
int CountCharacters(std::string_view s) {
    int count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        size_t n = SequenceLength(s, i);
        // Malformed input still advances by one byte, so the loop ends; the bytes 61 FF 62 count
        // as three characters.
        i += n ? n : 1;
    }
    return count;
}

// The first limit characters of s.
std::string_view FirstCharacters(std::string_view s, int limit) {
    size_t i = 0;
    for (int count = 0; i < s.size() && count < limit; ++count) {
        size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    // The result is a view into s, cut between characters, and is valid only as long as the
    // storage behind s.
    return s.substr(0, i);
}

}  // namespace

void InputField::SetText(std::string value) {
    std::string before = text_;
    SetTextWithoutNotify(std::move(value));
    Changed(before);
}

void InputField::SetTextWithoutNotify(std::string value) {
    // The view points into value, so it is copied to a new string before value is overwritten.
    if (characterLimit > 0) value = std::string(FirstCharacters(value, characterLimit));
    text_ = std::move(value);
    Refresh();
}

std::string InputField::DisplayText() const {
    if (contentType == ContentType::Password) {
        // Counting bytes would give two asterisks for a two-byte letter such as C3 A9.
        return std::string(static_cast<size_t>(CountCharacters(text_)), '*');
    }
    return text_;
}

bool InputField::isFocused() const {
    EventSystem* es = EventSystem::Of(device());
    return es && es->focusedField() == this;
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    MarkPressed();
    if (EventSystem* es = EventSystem::Of(device())) es->SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // No null check is needed: isFocused() is true only when there is an event system.
    EventSystem::Of(device())->SetFocus(nullptr);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Leaving quietly: the object is going away or hidden, nobody is editing any more.
    if (EventSystem* es = EventSystem::Of(device()); es && es->focusedField() == this) {
        es->DropFocus();
    }
}

void InputField::AppendText(std::string_view typed) {
    std::string before = text_;
    int count = CountCharacters(text_);
    bool dropped = false;
    for (size_t i = 0; i < typed.size();) {
        size_t n = SequenceLength(typed, i);
        if (n == 0) {
            dropped = true;
            ++i;
            continue;
        }
        unsigned char b = static_cast<unsigned char>(typed[i]);
        // Catches one-byte controls only, so tab, newline and DEL never enter the text through
        // typing.
        bool control = n == 1 && (b < 0x20 || b == 0x7F);
        // The loop goes on once the limit is reached, so malformed bytes further along are still
        // reported. With a limit of 5 and "abc" present, typing "xyz" leaves "abcxy".
        if (!control && (characterLimit <= 0 || count < characterLimit)) {
            text_.append(typed.substr(i, n));
            ++count;
        }
        i += n;
    }
    if (dropped) {
        device().log.Warning("Input field '" + gameObject().name +
                             "' dropped typed bytes that are not UTF-8");
    }
    // One call for the whole batch, so listeners hear once however many characters were added.
    Changed(before);
}

void InputField::DeleteBackward() {
    if (text_.empty()) return;
    std::string before = text_;
    // Back over continuation bytes to the start of the last character.
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    // Checks that the bytes found form exactly one character. C3 A9 passes and both bytes go; a
    // truncated E2 82 fails, so only its last byte is removed, matching the count of one per
    // malformed byte.
    if (SequenceLength(text_, end) != text_.size() - end) end = text_.size() - 1;
    text_.erase(end);
    Changed(before);
}

void InputField::Changed(const std::string& before) {
    Refresh();
    // Typing at the limit or setting the same text refreshes the display but calls nobody.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) {
        t->richText = false;
        t->text = DisplayText();
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

}  // namespace platform

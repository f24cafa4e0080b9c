/*
 * Types into a name field on a simulated device and checks its text, what it displays, its focus
 * and its events. The fixture builds the field with a text and a hint child, and records
 * onValueChanged in changes and onEndEdit in ends. A test taps the field to focus it, then sends
 * text or keys, each followed by one frame. Text in these tests is UTF-8, so several of them use
 * characters of more than one byte to tell counting characters from counting bytes.
 */
#include "platform/ui/input_field.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/harness.h"

using namespace platform;

namespace {

// A name field (at 100,100, 300x60) with its text and placeholder, recording its events.
class InputFieldTest : public ::testing::Test {
  protected:
    InputFieldTest() {
        canvas = h->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        field = MakeField("NameField", {100, 100});
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    }

    InputField* MakeField(const char* name, Vector2 at) {
        GameObject* o = h->CreateObject(name, &canvas->transform);
        RectTransform::Of(*o).SetFixed({0, 0}, {300, 60}, at);
        o->AddComponent<Image>();
        // The field is added before its text and hint exist, so both references are filled in
        // before EndBuild closes the bracket.
        h.device().BeginBuild();
        InputField* f = o->AddComponent<InputField>();
        GameObject* text = h->CreateObject(std::string(name) + "Text", &o->transform);
        RectTransform::Of(*text).StretchToParent();
        f->textComponent = text->AddComponent<Text>();
        GameObject* hint = h->CreateObject(std::string(name) + "Hint", &o->transform);
        RectTransform::Of(*hint).StretchToParent();
        Text* hintText = hint->AddComponent<Text>();
        hintText->text = "Enter name...";
        f->placeholder = hintText;
        h.device().EndBuild();
        return f;
    }
    // Each call is one batch of input handled in one frame, so "Ra" and then "vi" report two
    // changes, not four.
    void Type(const std::string& text) {
        h->input.PushText(text);
        h.Step();
    }
    void Press(Key key) {
        h->input.PushKey(key);
        h.Step();
    }
    Text& Shown() { return *field->textComponent; }
    bool HintShown() { return field->placeholder->enabled(); }

    test::Harness h;
    GameObject* canvas;
    InputField* field;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    static constexpr Vector2 INSIDE{150, 120};
};

}  // namespace

TEST_F(InputFieldTest, TapFocusesAndTypingAppends) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(HintShown());

    h.TapAt({160, 130});  // on the field's text child: the field takes it
    EXPECT_TRUE(field->isFocused());
    Type("Ra");
    Type("vi");
    EXPECT_EQ(field->text(), "Ravi");
    EXPECT_EQ(Shown().text, "Ravi");
    EXPECT_FALSE(HintShown());
    // Listeners receive the whole text after the change, not just the part that was added.
    EXPECT_EQ(changes, (std::vector<std::string>{"Ra", "Ravi"}));
}

TEST_F(InputFieldTest, BackspaceDeletesWholeCharacters) {
    h.TapAt(INSIDE);
    Type("h\xC3\xA9\xE2\x82\xAC");  // h, e acute, euro sign
    // One key press removes all three bytes of the euro sign; the next removes the two of the
    // accented e.
    Press(Key::Backspace);
    EXPECT_EQ(field->text(), "h\xC3\xA9");
    Press(Key::Backspace);
    Press(Key::Backspace);
    Press(Key::Backspace);  // nothing left: no change reported
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(HintShown());
    // One change for the typing and three for the backspaces that had something to delete.
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(InputFieldTest, CharacterLimitCountsCharacters) {
    field->characterLimit = 4;
    h.TapAt(INSIDE);
    Type("ab\xC3\xA9");
    // The field holds three characters in four bytes, so one place is left and only the "c" fits;
    // a limit in bytes would already be full.
    Type("cdef");
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(field->text(),
              "ab\xC3\xA9"
              "c");
    Type("g");  // full: nothing changes
    EXPECT_EQ(changes.size(), 2u);
    // Text set from code is cut to the limit as well.
    field->SetText("longer name");
    EXPECT_EQ(field->text(), "long");
}

TEST_F(InputFieldTest, TypedTextIsCleanedOfControlsAndBadBytes) {
    h.TapAt(INSIDE);
    // The "d" is appended separately so that it does not join the \xC3 escape. That byte opens a
    // two-byte character which "d" cannot complete, so the byte is dropped and the "d" kept.
    Type(std::string("a\nb\tc\x7F\xFF\xC3", 8) + "d");
    EXPECT_EQ(field->text(), "abcd");
    EXPECT_TRUE(h.LogContains("not UTF-8"));
    Type("<b>x</b>");
    // Typed tags must show as ordinary characters and not act as markup.
    EXPECT_EQ(Shown().PlainText(), "abcd<b>x</b>");
}

TEST_F(InputFieldTest, EnterOrATapElsewhereEndsTheEdit) {
    h.TapAt(INSIDE);
    Type("Asha");
    Press(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Asha"}));
    Type("!");
    EXPECT_EQ(field->text(), "Asha");

    h.TapAt(INSIDE);
    h.TapAt(INSIDE);  // tapping the focused field again keeps it
    EXPECT_EQ(ends.size(), 1u);
    h.TapAt({600, 1000});  // empty screen
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_FALSE(field->isFocused());

    InputField* other = MakeField("RoomField", {100, 300});
    h.TapAt(INSIDE);
    // One tap both ends the first field's edit and focuses the second; ends records the first
    // field alone.
    h.TapAt({150, 320});
    EXPECT_TRUE(other->isFocused());
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(InputFieldTest, PasswordShowsAsterisks) {
    field->contentType = ContentType::Password;
    h.TapAt(INSIDE);
    Type("s3\xC3\xA9");
    EXPECT_EQ(field->text(), "s3\xC3\xA9");
    // Three characters in four bytes give three asterisks, while text() still returns what was
    // typed.
    EXPECT_EQ(field->DisplayText(), "***");
    EXPECT_EQ(Shown().text, "***");
}

TEST_F(InputFieldTest, UnusableFieldTakesNoFocusOrText) {
    field->interactable = false;
    h.TapAt(INSIDE);
    EXPECT_FALSE(field->isFocused());
    field->interactable = true;
    h.TapAt(INSIDE);
    // Switched off while focused, the field must refuse text as well.
    field->interactable = false;
    Type("x");
    EXPECT_EQ(field->text(), "");

    // Hiding the focused field drops the focus without an end of edit.
    field->interactable = true;
    field->gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::Of(h.device())->focusedField(), nullptr);
    EXPECT_TRUE(ends.empty());
}

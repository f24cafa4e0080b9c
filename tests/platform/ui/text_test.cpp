/*
 * Checks how bold markup is split into runs of text. Tables pair a markup string with the exact
 * runs ParseRichText must give, first for well-formed tags and then for tags without a partner.
 * The last test puts such a string on a Text component and reads it with richText on and off.
 */
#include "platform/ui/text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "support/harness.h"

using namespace platform;

namespace {

struct MarkupCase {
    std::string markup;
    std::vector<TextRun> runs;
};

}  // namespace

TEST(RichTextTest, BoldTagsSplitTextIntoRuns) {
    // Neighbouring bold pairs merge, so x and y come back as the one run xy, and a pair around
    // nothing gives no run.
    const MarkupCase cases[] = {
        {"", {}},
        {"plain", {{"plain", false}}},
        {"a <b>b</b> c", {{"a ", false}, {"b", true}, {" c", false}}},
        {"<b>x</b><b>y</b>", {{"xy", true}}},
        {"<b>a<b>b</b>c</b>d", {{"abc", true}, {"d", false}}},
        {"<b></b>", {}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(ParseRichText(c.markup), c.runs);
    }
}

TEST(RichTextTest, MalformedMarkupStaysInTheText) {
    // With two openings before one closing, the inner one pairs up and the outer stays as text.
    // The NUL case passes its length, 4 + 3 + 1 + 4 = 12, because a bare literal would end at the
    // NUL.
    const MarkupCase cases[] = {
        {"<b>open", {{"<b>open", false}}},
        {"close</b>", {{"close</b>", false}}},
        {"</b>x<b>", {{"</b>x<b>", false}}},
        {"<b>a</b></b>", {{"a", true}, {"</b>", false}}},
        {"<b><b>a</b>", {{"<b>", false}, {"a", true}}},
        {"<i>x</i> <B>y</B>", {{"<i>x</i> <B>y</B>", false}}},
        {"<<b>>", {{"<<b>>", false}}},
        {"<b", {{"<b", false}}},
        {"a < b </", {{"a < b </", false}}},
        {std::string("nul\0<b>x</b>", 12), {{std::string("nul\0", 4), false}, {"x", true}}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(ParseRichText(c.markup), c.runs);
    }
    EXPECT_EQ(StripRichText("<b>5</b> steps <b>left"), "5 steps <b>left");
}

TEST(RichTextTest, TextWithoutRichTextShowsTagsLiterally) {
    test::Harness h;
    GameObject* canvas = h->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Text* t = h->CreateObject("label", &canvas->transform)->AddComponent<Text>();
    t->text = "<b>RED</b> wins";
    EXPECT_EQ(t->PlainText(), "RED wins");
    EXPECT_EQ(t->Runs().size(), 2u);
    t->richText = false;
    EXPECT_EQ(t->PlainText(), "<b>RED</b> wins");
    EXPECT_EQ(t->Runs(), (std::vector<TextRun>{{"<b>RED</b> wins", false}}));
}

/*
 * Turns bold markup into styled runs. Tokenize cuts the string into plain stretches and tags;
 * ParseRichText first pairs the tags, then emits the text, keeping unpaired tags as characters.
 * Tokens are views into the caller's markup, which must outlive them; Append copies the text into
 * the runs. Stripping reuses the same parse, so plain and drawn text agree.
 */
#include "platform/ui/text.h"

namespace platform {

namespace {

constexpr std::string_view OPEN_BOLD = "<b>";
constexpr std::string_view CLOSE_BOLD = "</b>";

struct Token {
    std::string_view text;
    enum class Kind { Plain, Open, Close } kind = Kind::Plain;
    bool matched = false;
};

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t plainStart = 0;
    size_t i = 0;
    while (i < s.size()) {
        Token::Kind kind = Token::Kind::Plain;
        size_t length = 0;
        // Near the end compare sees only the characters left, so a cut-off tag such as "<b" does
        // not match and stays plain. The match is case-sensitive.
        if (s.compare(i, OPEN_BOLD.size(), OPEN_BOLD) == 0) {
            kind = Token::Kind::Open;
            length = OPEN_BOLD.size();
        } else if (s.compare(i, CLOSE_BOLD.size(), CLOSE_BOLD) == 0) {
            kind = Token::Kind::Close;
            length = CLOSE_BOLD.size();
        }
        if (kind == Token::Kind::Plain) {
            // Only i moves; plainStart stays put, so the whole stretch up to the next tag becomes
            // one token.
            ++i;
            continue;
        }
        if (i > plainStart) out.push_back({s.substr(plainStart, i - plainStart)});
        out.push_back({s.substr(i, length), kind});
        i += length;
        plainStart = i;
    }
    if (plainStart < s.size()) out.push_back({s.substr(plainStart)});
    return out;
}

void Append(std::vector<TextRun>& runs, std::string_view text, bool bold) {
    if (text.empty()) return;
    // Merging hides the token borders: "a</b>b" is three tokens but comes out as one plain run.
    if (!runs.empty() && runs.back().bold == bold) {
        runs.back().text.append(text);
    } else {
        runs.push_back({std::string(text), bold});
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup) {
    std::vector<Token> tokens = Tokenize(markup);
    // Pair each closing tag with the nearest open one still waiting; the rest are literal.
    std::vector<size_t> open;
    // The stack pairs the innermost tags first. In "<b>x<b>y</b>" the closing tag takes the second
    // opening one, leaving "<b>x" plain and "y" bold.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Open) {
            open.push_back(i);
        } else if (tokens[i].kind == Token::Kind::Close && !open.empty()) {
            tokens[open.back()].matched = true;
            tokens[i].matched = true;
            open.pop_back();
        }
    }
    std::vector<TextRun> runs;
    // A second pass is needed because an opening tag's partner is known only once later tokens are
    // read. Each matched close follows its open, so depth never drops below 0.
    int depth = 0;
    for (const Token& t : tokens) {
        if (t.matched) {
            depth += t.kind == Token::Kind::Open ? 1 : -1;
        } else {
            Append(runs, t.text, depth > 0);
        }
    }
    return runs;
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    for (const TextRun& r : ParseRichText(markup)) out += r.text;
    return out;
}

std::vector<TextRun> Text::Runs() const {
    if (!richText) {
        // An empty text gives no runs here too, as parsing does.
        if (text.empty()) return {};
        return {{text, false}};
    }
    return ParseRichText(text);
}

std::string Text::PlainText() const {
    return richText ? StripRichText(text) : text;
}

}  // namespace platform

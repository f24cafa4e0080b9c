/*
 * Turns the query string of a page's address into the program's options. The query is cut into
 * decoded name and value pairs, which are rewritten as command-line arguments and handed to
 * ParseOptions, so a page and a command line share one parser. Two names are handled apart: speed
 * is read here and set on the parsed result, and headless is refused.
 */
#include "app/query_options.h"

#include <cstdlib>

namespace {

// The switches of the command line: on or off, no value.
bool IsSwitch(std::string_view name) {
    return name == "autoplay" || name == "afk" || name == "via-menus" || name == "help" ||
           name == "version" || name == "headless";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' without two hex digits after it stays as it is: "%41+%4" becomes "A %4".
std::string Decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

struct Pair {
    std::string name;
    // None when the part has no '=', empty for "name="; QueryArguments passes on an empty value
    // but no absent one.
    std::optional<std::string> value;
};

std::vector<Pair> Pairs(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<Pair> pairs;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        // Splitting comes before decoding, so an escaped %26 or %3D stays inside its name or
        // value.
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        Pair p{Decode(part.substr(0, eq)), std::nullopt};
        if (eq != std::string_view::npos) p.value = Decode(part.substr(eq + 1));
        pairs.push_back(std::move(p));
    }
    return pairs;
}

// A bare switch counts as on; values outside this list, such as "0" or "TRUE", leave it out.
bool IsOn(const std::optional<std::string>& value) {
    return !value || value->empty() || *value == "1" || *value == "true" || *value == "yes";
}

}  // namespace

std::vector<std::string> QueryArguments(std::string_view query) {
    std::vector<std::string> args;
    for (const Pair& p : Pairs(query)) {
        if (p.name == "speed") continue;
        if (IsSwitch(p.name)) {
            if (IsOn(p.value)) args.push_back("--" + p.name);
            continue;
        }
        args.push_back("--" + p.name);
        if (p.value) args.push_back(*p.value);
    }
    return args;
}

std::optional<Options> OptionsFromQuery(std::string_view query, std::string& error) {
    std::optional<double> speed;
    for (const Pair& p : Pairs(query)) {
        // Refused whatever its value, even headless=0.
        if (p.name == "headless") {
            error = "headless has no meaning in a page: the page always draws the game";
            return std::nullopt;
        }
        if (p.name != "speed") continue;
        char* end = nullptr;
        const std::string text = p.value.value_or("");
        const double d = std::strtod(text.c_str(), &end);
        // The negated comparison also rejects NaN; "2x" fails because parsing stops at the x. When
        // speed is repeated, each must be valid and the last wins.
        if (text.empty() || *end != '\0' || !(d > 0) || d > 1000) {
            error = "speed takes a number of times the real time (above 0, at most 1000), not \"" +
                    text + "\"";
            return std::nullopt;
        }
        speed = d;
    }
    const std::vector<std::string> args = QueryArguments(query);
    std::vector<const char*> argv{"homeward"};
    // These pointers borrow from args, which must stay unchanged until ParseOptions returns.
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::optional<Options> o = ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
    if (o) o->speed = speed;
    return o;
}

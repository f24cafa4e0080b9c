#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

// The page's query string ("?play=vsai&players=2&autoplay=1&speed=50") as the command line's
// options: each name=value is "--name value", a name alone or with 1, true or yes is the switch
// "--name". speed=X runs the game X times faster than real time in the page (the command line
// gives --speed to the headless program only); headless has no meaning in a page. On a mistake
// returns none with the reason in error, as ParseOptions does.
std::optional<Options> OptionsFromQuery(std::string_view query, std::string& error);

// The arguments a query string stands for, decoded (%XX, + for a space), without the speed.
std::vector<std::string> QueryArguments(std::string_view query);

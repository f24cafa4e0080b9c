/*
 * Parses optional text into a flag; a missing text gives false.
 */
#include "core/global_class.h"

bool GlobalClass::ToBool(const std::optional<std::string>& text) {
    return text && (*text == "true" || *text == "True" || *text == "TRUE");
}

/*
 * Fills the first "%s" of a pattern with one argument; any later "%s" stays as written, and a
 * pattern without one comes back unchanged.
 */
#include "core/Failure.h"

namespace quillon {

std::string formatMessage(std::string_view pattern, std::string_view argument)
{
    const auto at = pattern.find("%s");
    if (at == std::string_view::npos) {
        return std::string(pattern);
    }
    std::string result;
    result.reserve(pattern.size() - 2 + argument.size());
    result.append(pattern.substr(0, at)).append(argument).append(pattern.substr(at + 2));
    return result;
}

} // namespace quillon

#pragma once

#include <string>

namespace quillon {

// The user's home folder: $HOME, or the password database's entry when it is unset.
std::string homeFolder();
// The base folders of the XDG layout, with no trailing slash ("" for the root): the variable
// when it holds an absolute path, otherwise the default under the home folder.
std::string configHome(); // $XDG_CONFIG_HOME, ~/.config
std::string stateHome();  // $XDG_STATE_HOME, ~/.local/state

} // namespace quillon

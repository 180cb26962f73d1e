#pragma once
#include <string>

namespace eng {

// The folder of the running executable ("/usr/games" for "/usr/games/metrocab"), so that
// an installed program finds the files it was installed with. Empty where the system
// cannot tell (no /proc, as in a web page).
std::string ExecutableDirectory();

}  // namespace eng

#pragma once
#include <string>

namespace sdltest {

// Makes sure the process has an X display: uses DISPLAY when it is set, else starts Xvfb on a free
// display number (Mesa's llvmpipe then gives GL 3.3 core in software) and stops it at exit.
// Returns false with a reason when there is no way to get one (the tests then skip).
bool EnsureDisplay(std::string& why);

} // namespace sdltest

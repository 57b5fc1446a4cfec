#pragma once
// The debug log: a line on the standard error stream.
#include <iostream>
#include <string_view>

namespace gm {

inline void debuglog(std::string_view line) { std::clog << line << '\n'; }

}  // namespace gm

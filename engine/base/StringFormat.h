#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into a std::string of whatever length it takes.
// A null format gives "". `args` is used as it stands (the caller starts and
// ends it); it is copied for the measuring pass.
std::string formatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine

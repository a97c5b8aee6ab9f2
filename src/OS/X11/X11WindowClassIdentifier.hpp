#pragma once

#include <string>
#include <string_view>

namespace torvane::os {

// The identifier of an app no desktop entry describes, from the name it goes by (its window class,
// else its instance name or program): lowercased, every character but ASCII letters, digits, ".",
// "-" and "_" written "-", at most 128 bytes. The class is the client's own and the same in every
// run, so shortcuts and the command-line tool can name the app by it ("XCalc" is "xcalc").
// Empty when nothing is left to name it by.
std::string windowClassAppIdentifier(std::string_view name);

}  // namespace torvane::os

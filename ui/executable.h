// SPDX-License-Identifier: MIT
#pragma once

// The program's own file, as the kernel knows it. Neither follows argv[0]
// (a symbolic link, `exec -a`) nor passes through a text conversion, so a
// folder whose name is not valid UTF-8 is found all the same.

#include <QString>

#include <filesystem>

namespace kalvero {

// The executable's path; empty only where /proc is not mounted and Qt does
// not know it either.
std::filesystem::path ExecutablePath();

// The folder that holds the executable.
std::filesystem::path ExecutableFolder();

// The executable's file name without its extension: the title the message
// boxes and the PDF report carry.
QString ApplicationTitle();

// The same, from a given path; for the tests.
QString ApplicationTitleOf(const std::filesystem::path &executable);

} // namespace kalvero

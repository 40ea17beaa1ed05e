// What quorvela-cli needs of Windows before it parses anything: its arguments in UTF-8 (main's
// argv is in the ANSI code page, which cannot hold every file name) and byte-exact output.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/expected.h"

namespace quorvela::cli {

// A command line split as the C runtime splits it, each argument in UTF-8; or the position
// of the first argument that is not valid UTF-16 (a lone surrogate), which is refused rather
// than turned into U+FFFD, since a replaced character could name another file. An empty list
// when the line cannot be split at all.
Expected<std::vector<std::string>, std::size_t> utf8_arguments_of(const wchar_t* command_line);

// The same for this process's command line.
Expected<std::vector<std::string>, std::size_t> utf8_arguments();

// Standard output and error in binary mode, so "\n" stays "\n" and a dump is the same bytes on
// every system; UTF-8 text shows as such in a console.
void prepare_output();

}  // namespace quorvela::cli

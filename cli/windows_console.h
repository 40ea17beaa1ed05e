// What quorvela-cli needs of Windows before it parses anything: its arguments in UTF-8 (main's
// argv is in the ANSI code page, which cannot hold every file name) and byte-exact output.
#pragma once

#include <string>
#include <vector>

namespace quorvela::cli {

// The process's command line, split as the C runtime splits it, each argument in UTF-8.
std::vector<std::string> utf8_arguments();

// Standard output and error in binary mode, so "\n" stays "\n" and a dump is the same bytes on
// every system; UTF-8 text shows as such in a console.
void prepare_output();

}  // namespace quorvela::cli

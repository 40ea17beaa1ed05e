// Checks that must change the process itself (drop root's power to ignore file modes, limit
// the file size) run in a forked child, which reports back a text.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorvela::testing {

// The check's report, or nothing when the child could not be started.
std::optional<std::string> run_in_child(const std::function<std::string()>& check);

// Drops the capabilities that let root read and write files regardless of their mode, so that
// "read-only" and "unreadable" mean what they say when the tests run as root.
void drop_file_override();

}  // namespace quorvela::testing

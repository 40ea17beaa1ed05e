// How the window program tells why it could not start or run: "Error: ", the description and a
// line feed on the standard error stream, wherever the platform keeps that stream.
#pragma once

#include <string_view>

namespace quorvela {

void report_error(std::string_view description);

}  // namespace quorvela

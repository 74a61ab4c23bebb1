// The licence texts shipped with the tool: a short notice and the agreement the
// version command prints on request.
#pragma once

#include <string>

namespace cli {
namespace version {

// Ends with a line feed.
extern const std::string LICENSE_NOTICE;
extern const std::string LICENSE_AGREEMENT;

} // namespace version
} // namespace cli

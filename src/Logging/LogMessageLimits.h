#pragma once

#include <cstddef>

namespace ETWLogging {

// Message limits of the call-site sequence: a message is formatted into LOG_BUFFER_CHARS
// characters, and one formatted whole is cut to that when it is longer than LOG_WHOLE_LIMIT_CHARS.
constexpr std::size_t LOG_BUFFER_CHARS = 2080;
constexpr std::size_t LOG_WHOLE_LIMIT_CHARS = 4160;

} // namespace ETWLogging

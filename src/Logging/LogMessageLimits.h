#pragma once

#include <cstddef>

namespace ETWLogging {

// Message limits: a message is formatted into LOG_BUFFER_CHARS characters; the printf forms
// format into LOG_WHOLE_LIMIT_CHARS, and the call-site sequence cuts a whole message longer than
// that to LOG_BUFFER_CHARS.
constexpr std::size_t LOG_BUFFER_CHARS = 2080;
constexpr std::size_t LOG_WHOLE_LIMIT_CHARS = 4160;

} // namespace ETWLogging

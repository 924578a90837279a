#pragma once

#include <optional>
#include <string>

namespace FileLogTests {

// "LastLogIdx" of a log folder's "log.ini", read as the logger reads it; none when absent.
std::optional<int> storedLastLogIdx(const std::wstring& perLogIni);

} // namespace FileLogTests

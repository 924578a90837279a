#pragma once

#include <optional>
#include <string>

namespace hxconfig {

// "PATH is a folder, not a file" when a folder lies where a settings file should be: readers
// then find no value in it, which would otherwise look like a file without the value.
std::optional<std::wstring> notAFile(const std::wstring& path);

} // namespace hxconfig

#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace ETWLogging {

// printf-style wide formatting into a fixed buffer: text that does not fit is cut, and the
// buffer always ends in a NUL. An invalid format leaves an empty text.
void FormatBounded(wchar_t* buffer, std::size_t capacity, const wchar_t* format, va_list args) noexcept;

// The characters before the first NUL. Inline on purpose: the C runtime's wcslen is a call per
// string, and under Wine a slow one, which weighs on every trace event.
inline std::wstring_view TextBefore0(const wchar_t* text) noexcept {
    if (text == nullptr) {
        return {};
    }
    std::size_t length = 0;
    while (text[length] != L'\0') {
        ++length;
    }
    return {text, length};
}

// The same into a string of exactly the needed size. False when the format is invalid or the
// string cannot be allocated; text is then unchanged.
bool FormatWhole(std::wstring& text, const wchar_t* format, va_list args) noexcept;

} // namespace ETWLogging

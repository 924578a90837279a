#include "utils/ModuleFileName.h"

#include <new>

namespace Vornix {

namespace {
// The longest path the system takes, with its "\\?\" prefix, in characters and without the NUL.
constexpr DWORD LONGEST_PATH = 32767;

DWORD moduleFileNameInto(HMODULE module, std::wstring& buffer, DWORD& length) {
    length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
        return GetLastError();
    }
    // A full buffer means the name was cut.
    return length < buffer.size() ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER;
}
} // namespace

DWORD moduleFileName(HMODULE module, std::wstring& path) noexcept {
    try {
        std::wstring buffer(MAX_PATH, L'\0');
        DWORD length = 0;
        DWORD error = moduleFileNameInto(module, buffer, length);
        while (error == ERROR_INSUFFICIENT_BUFFER && buffer.size() <= LONGEST_PATH) {
            buffer.resize(buffer.size() * 2);
            error = moduleFileNameInto(module, buffer, length);
        }
        if (error != ERROR_SUCCESS) {
            return error;
        }
        buffer.resize(length);
        path.swap(buffer);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

} // namespace Vornix

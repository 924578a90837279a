#pragma once

#include <exception>

namespace Corvane {

// Logs, in the bus layer's words, that a call into the bus library threw; what is null when
// the exception is of no standard type.
void logBusLibraryException(const wchar_t* source, const wchar_t* function, const char* what) noexcept;

// One call into the bus library: its result, or failed (logged) when it throws. The exception
// is caught and its handling ends right here: its object, its type and its destructor belong to
// the library, and must be gone before anything can release or unload it.
template <typename Result, typename Call>
Result callBusLibrary(const wchar_t* source, const wchar_t* function, Result failed, Call&& call) noexcept {
    try {
        return call();
    } catch (const std::exception& exception) {
        logBusLibraryException(source, function, exception.what());
    } catch (...) {
        logBusLibraryException(source, function, nullptr);
    }
    return failed;
}

} // namespace Corvane

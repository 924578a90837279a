#pragma once

#include <type_traits>

#include <windows.h>

namespace Vornix {

// The export `name` of `module` as the function type its caller declares; null when the module is
// null or lacks the export. Functions are looked up rather than imported where a system may lack
// them or where the product must not import their library.
template <typename Function> Function procAddress(HMODULE module, const char* name) noexcept {
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>,
                  "procAddress gives function pointers only");
    if (module == nullptr) {
        return nullptr;
    }
    // Through void(*)() because the export's real type is not FARPROC's.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// For tables filled name by name: false when the export is missing, and then `function` is null.
template <typename Function>
bool resolveProcAddress(HMODULE module, const char* name, Function& function) noexcept {
    function = procAddress<Function>(module, name);
    return function != nullptr;
}

} // namespace Vornix

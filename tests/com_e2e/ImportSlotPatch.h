#pragma once

#include <windows.h>

namespace PelmoraTests {

// Points one slot of a loaded module's import address table at another function, so that
// every call the module makes to that import reaches it, and puts the slot back when it goes —
// unless the module has been unloaded meanwhile and its table with it.
class ImportSlotPatch {
public:
    // The slot of function, imported by name from library; null when the module has none.
    static void** FindSlot(HMODULE module, const char* library, const char* function);

    // Throws std::runtime_error when the module does not import the function from library.
    ImportSlotPatch(HMODULE module, const char* library, const char* function, void* replacement);
    ~ImportSlotPatch();
    ImportSlotPatch(const ImportSlotPatch&) = delete;
    ImportSlotPatch& operator=(const ImportSlotPatch&) = delete;

private:
    static bool Write(void** slot, void* value) noexcept;
    bool ModuleStillMapped() const noexcept;

    HMODULE module_;
    void** slot_;
    void* original_;
};

} // namespace PelmoraTests

/*
 * Redirects one import of a loaded module by walking its PE import directory in memory. It finds
 * the import address table entry for a function imported by name from a given library and swaps
 * that entry for a replacement. The original pointer is put back on destruction if the slot still
 * belongs to the same module. FindSlot scans the import descriptors, and SlotOfName steps through
 * one descriptor's name table and address table together. The constructor saves the original
 * pointer before writing the replacement.
 */
#include "ImportSlotPatch.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace PelmoraTests {

namespace {

const BYTE* ImageBase(HMODULE module) {
    return reinterpret_cast<const BYTE*>(module);
}

// Turns a relative virtual address into a pointer; valid only for a module mapped as an image,
// where an RVA is an offset from the base.
template <typename T> T* AtOffset(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(const_cast<BYTE*>(ImageBase(module)) + offset);
}

const IMAGE_IMPORT_DESCRIPTOR* FirstImportDescriptor(HMODULE module) {
    const auto* dos = AtOffset<const IMAGE_DOS_HEADER>(module, 0);
    const auto* nt = AtOffset<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A module with no import directory gives null, so FindSlot finds nothing.
    return imports.VirtualAddress == 0
               ? nullptr
               : AtOffset<const IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
}

// The slot among one library's imports whose name entry is function.
void** SlotOfName(HMODULE module, const IMAGE_IMPORT_DESCRIPTOR& library, const char* function) {
    // The lookup table keeps the names after the loader has overwritten FirstThunk with addresses;
    // FirstThunk is used only when there is no separate lookup table.
    const DWORD namesOffset =
        library.OriginalFirstThunk != 0 ? library.OriginalFirstThunk : library.FirstThunk;
    const auto* names = AtOffset<const IMAGE_THUNK_DATA>(module, namesOffset);
    auto* slots = AtOffset<IMAGE_THUNK_DATA>(module, library.FirstThunk);
    // Both lists end at a zero entry and advance together, so the nth name belongs to the nth
    // slot.
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        // Imports by ordinal carry no name to compare and are skipped.
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
            continue;
        }
        const auto* byName =
            AtOffset<const IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(names->u1.AddressOfData));
        // The function name must match exactly, while the library name is compared without regard
        // to case.
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
            return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

} // namespace

void** ImportSlotPatch::FindSlot(HMODULE module, const char* library, const char* function) {
    const IMAGE_IMPORT_DESCRIPTOR* descriptor = FirstImportDescriptor(module);
    // The descriptor list ends at an entry whose Name is zero; a library that lacks the function
    // does not end the search, so a later descriptor for the same library is still checked.
    for (; descriptor != nullptr && descriptor->Name != 0; ++descriptor) {
        if (_stricmp(AtOffset<const char>(module, descriptor->Name), library) == 0) {
            if (void** slot = SlotOfName(module, *descriptor, function)) {
                return slot;
            }
        }
    }
    return nullptr;
}

ImportSlotPatch::ImportSlotPatch(HMODULE module, const char* library, const char* function, void* replacement)
    : module_(module), slot_(FindSlot(module, library, function)), original_(nullptr) {
    if (slot_ == nullptr) {
        throw std::runtime_error(std::string("the module does not import ") + function + " from " + library);
    }
    // If the write fails the constructor throws, the destructor never runs, and the slot keeps its
    // original value.
    original_ = *slot_;
    if (!Write(slot_, replacement)) {
        throw std::runtime_error(std::string("the import slot of ") + function + " cannot be written");
    }
}

ImportSlotPatch::~ImportSlotPatch() {
    if (ModuleStillMapped()) {
        Write(slot_, original_);
    }
}

// Import tables may lie in read-only pages once the loader has filled them.
bool ImportSlotPatch::Write(void** slot, void* value) noexcept {
    DWORD previous = 0;
    // Opens exactly one pointer's width for writing and then restores the previous protection; a
    // failure of that restore is ignored.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous)) {
        return false;
    }
    // An atomic exchange, so a thread calling through the slot meanwhile reads either the old
    // pointer or the new one, never a mix of both.
    InterlockedExchangePointer(slot, value);
    VirtualProtect(slot, sizeof *slot, previous, &previous);
    return true;
}

bool ImportSlotPatch::ModuleStillMapped() const noexcept {
    HMODULE holder = nullptr;
    // Asks which module holds the slot's address without adding a reference; after an unload the
    // lookup fails or finds another module mapped there, which the comparison with module_ rules
    // out.
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(slot_), &holder) &&
           holder == module_;
}

} // namespace PelmoraTests

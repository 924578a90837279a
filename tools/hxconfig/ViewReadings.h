#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "RegistryView.h"

namespace hxconfig {

// What one registry view holds for a setting: its text lines, or the error that kept them.
struct ViewReading {
    RegistryView view;
    DWORD error;
    std::vector<std::wstring> lines;
};

// Prints the readings on standard output: the lines once when every view holds the same (the
// views named on standard error), else each view's lines after its name. Fails, naming what,
// when no view could be read.
int printReadings(const std::wstring& what, const std::vector<ViewReading>& readings);

// "written in the 64-bit and 32-bit views" on standard output, for done = "written".
void printViewsTouched(const std::wstring& done, const std::vector<RegistryView>& views);

// "the 64-bit and 32-bit views", "the 32-bit view".
std::wstring viewsText(const std::vector<RegistryView>& views);

} // namespace hxconfig

#pragma once

#include "Arguments.h"

namespace hxconfig {

// installdir set FOLDER --arch x64|x86 | installdir get [--arch x64|x86] |
// installdir clear [--arch x64|x86]: the folder each architecture's server searches for the bus
// library after the client's own, in the value and the view that architecture reads.
int runInstallFolderCommand(const Arguments& arguments);

} // namespace hxconfig

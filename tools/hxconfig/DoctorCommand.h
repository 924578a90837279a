#pragma once

#include "Arguments.h"

namespace hxconfig {

// doctor [--client FOLDER] [--view 64|32|both]: follows a report from a client in FOLDER (the
// current folder by default) through each selected view's registration, install folder, bus
// library search, block list, trust check and logging, one line per finding, then a verdict.
// Exit status 0 when every architecture registered in the selected views, and at least one,
// would publish the report.
int runDoctorCommand(const Arguments& arguments);

} // namespace hxconfig

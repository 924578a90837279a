#pragma once

#include "Arguments.h"

namespace hxconfig {

// trace set Enable|Severity VALUE [--group NAME [--component NAME]] | trace get Enable|Severity
// [--group NAME [--component NAME]] | trace properties [APP]: the trace logger's switch and
// level under its provider key, and the properties it loads.
int runTraceCommand(const Arguments& arguments);

} // namespace hxconfig

#pragma once

namespace hxconfig {

// log list: each executable that has log files below the root log folder, with their number,
// their size and when the newest line was written; the logging mechanism when there are none.
int listLogs();

} // namespace hxconfig

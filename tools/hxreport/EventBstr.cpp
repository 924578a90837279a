/*
 * Copies the whole wide string into a BSTR, embedded NULs included; a byte length past UINT_MAX
 * gives an empty result.
 */
#include "EventBstr.h"

#include <climits>

namespace hxreport {

Vornix::UniqueBstr toEventBstr(const std::wstring& event) {
    if (event.size() > UINT_MAX / sizeof(wchar_t)) {
        return Vornix::UniqueBstr();
    }
    return Vornix::UniqueBstr(SysAllocStringLen(event.data(), static_cast<UINT>(event.size())));
}

} // namespace hxreport

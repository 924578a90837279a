/*
 * Forwards each report to IHxClientAnalytics::ReportEventData, passing null for the first and
 * third arguments, and tags the HRESULT with that method name.
 */
#include "InterfaceReporter.h"

#include <utility>

namespace hxreport {

InterfaceReporter::InterfaceReporter(Vornix::ComPtr<IHxClientAnalytics> analytics) noexcept
    : analytics_(std::move(analytics)) {}

CallResult InterfaceReporter::report(BSTR event) const noexcept {
    return CallResult{L"ReportEventData", analytics_->ReportEventData(nullptr, event, nullptr)};
}

} // namespace hxreport

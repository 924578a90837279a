/*
 * Declares the early-bound Reporter: it owns a COM reference to IHxClientAnalytics and calls the
 * method directly, with no dispatch-id lookup.
 */
#pragma once

#include "AnalyticsAPI.h"
#include "Reporter.h"
#include "utils/ComPtr.h"

namespace hxreport {

// Calls ReportEventData on IHxClientAnalytics.
class InterfaceReporter : public Reporter {
public:
    explicit InterfaceReporter(Vornix::ComPtr<IHxClientAnalytics> analytics) noexcept;

    CallResult report(BSTR event) const noexcept override;

private:
    Vornix::ComPtr<IHxClientAnalytics> analytics_;
};

} // namespace hxreport

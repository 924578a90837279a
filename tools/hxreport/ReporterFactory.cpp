/*
 * Creates the analytics COM object in-process and wraps it in a Reporter. The wrapper calls either
 * through IHxClientAnalytics directly or through IDispatch. For IDispatch, the DISPID of
 * ReportEventData is looked up once, so later calls skip the name lookup. Each step's failure
 * comes back as a CallResult that names the failing call.
 */
#include "ReporterFactory.h"

#include <new>
#include <utility>

#include "AnalyticsAPI.h"
#include "DispatchReporter.h"
#include "InterfaceReporter.h"

namespace hxreport {

using Vornix::ComPtr;

namespace {
template <typename T> CallResult createObject(REFIID interfaceId, ComPtr<T>& object) {
    const HRESULT result =
        CoCreateInstance(CLSID_AnalyticsAPI, nullptr, CLSCTX_INPROC_SERVER, interfaceId, object.putVoid());
    return CallResult{L"CoCreateInstance", result};
}

// created is null only when the nothrow new failed, and reporter is left unchanged in that case.
CallResult adopt(Reporter* created, std::unique_ptr<Reporter>& reporter) {
    if (created == nullptr) {
        return outOfMemory();
    }
    reporter.reset(created);
    // Success is labelled with CoCreateInstance, the call that made the object.
    return CallResult{L"CoCreateInstance", S_OK};
}

CallResult createInterfaceReporter(std::unique_ptr<Reporter>& reporter) {
    ComPtr<IHxClientAnalytics> analytics;
    const CallResult created = createObject(IID_IHxClientAnalytics, analytics);
    if (!created.ok()) {
        return created;
    }
    return adopt(new (std::nothrow) InterfaceReporter(std::move(analytics)), reporter);
}

CallResult createDispatchReporter(std::unique_ptr<Reporter>& reporter) {
    ComPtr<IDispatch> dispatch;
    const CallResult created = createObject(IID_IDispatch, dispatch);
    if (!created.ok()) {
        return created;
    }
    // GetIDsOfNames takes a non-const LPOLESTR array, so the name is copied into a writable
    // buffer.
    OLECHAR name[] = L"ReportEventData";
    LPOLESTR names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    // IID_NULL is what the IDispatch contract requires; one name and no parameter names means a
    // single DISPID is written to id.
    const HRESULT found = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(found)) {
        return CallResult{L"GetIDsOfNames", found};
    }
    // The id resolved here is reused for every later report.
    return adopt(new (std::nothrow) DispatchReporter(std::move(dispatch), id), reporter);
}
} // namespace

CallResult createReporter(bool throughDispatch, std::unique_ptr<Reporter>& reporter) noexcept {
    return throughDispatch ? createDispatchReporter(reporter) : createInterfaceReporter(reporter);
}

} // namespace hxreport

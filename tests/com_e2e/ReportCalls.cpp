/*
 * Drives one report through the analytics object, either by a direct vtable call or late-bound
 * through IDispatch. In both paths the configuration and dataset strings are empty and the event
 * text sits in the middle. Each path returns the object's HRESULT or the first failure on the way.
 * The sample event pairs with the record that the end-to-end tests expect to be published for it,
 * and publishedRecord wraps a record in the full logged message they compare against.
 */
#include "ReportCalls.h"

#include <oleauto.h>

#include "BstrArgument.h"
#include "utils/ComPtr.h"

namespace PelmoraTests {

using Vornix::ComPtr;

const std::wstring sampleEvent = L"{\"UniqueId\":\"u1\",\"Type\":\"t1\"}";
// The form sampleEvent takes once published: its fields renamed and each original pair kept as one
// entry of data.
const std::wstring sampleRecord =
    L"{\"type\":\"t1\",\"unique_id\":\"u1\",\"data\":[{\"UniqueId\":\"u1\"},{\"Type\":\"t1\"}]}";

// The BSTRs are owned by the makeBstr results and live until the call returns.
HRESULT reportThroughInterface(IHxClientAnalytics& analytics, const std::wstring& event) {
    const auto configuration = makeBstr(L"");
    const auto text = makeBstr(event);
    const auto datasets = makeBstr(L"");
    return analytics.ReportEventData(configuration.get(), text.get(), datasets.get());
}

HRESULT reportThroughDispatch(IHxClientAnalytics& analytics, const std::wstring& event) {
    ComPtr<IDispatch> dispatch;
    // An object without IDispatch makes this return the QueryInterface failure without calling
    // anything.
    if (const HRESULT result = analytics.QueryInterface(IID_IDispatch, dispatch.putVoid()); FAILED(result)) {
        return result;
    }
    std::wstring name = L"ReportEventData";
    // GetIDsOfNames takes non-const strings, hence a mutable copy of the method name.
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT result = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        FAILED(result)) {
        return result;
    }
    const auto configuration = makeBstr(L"");
    const auto text = makeBstr(event);
    const auto datasets = makeBstr(L"");
    // Invoke's arguments come last to first; with three, the event is the middle one either way.
    VARIANT arguments[3];
    // Reversed order: rgvarg[2] holds the first parameter, configuration, and rgvarg[0] the last,
    // datasets.
    const BSTR values[3] = {datasets.get(), text.get(), configuration.get()};
    for (int index = 0; index < 3; ++index) {
        V_VT(&arguments[index]) = VT_BSTR;
        V_BSTR(&arguments[index]) = values[index];
    }
    // Three positional arguments and no named ones.
    DISPPARAMS parameters{arguments, nullptr, 3, 0};
    // No result, exception information or argument error is requested, so any failure shows only
    // in the returned HRESULT.
    return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr, nullptr,
                            nullptr);
}

LoggedMessage publishedRecord(const std::wstring& record) {
    // Only the record text varies between expected messages; the first two fields stay the same
    // for every published record.
    return {L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", record};
}

} // namespace PelmoraTests

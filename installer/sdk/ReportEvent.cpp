// The smallest client of the Pelmora analytics server: reports one event, given as the first
// argument (a JSON object of string members, e.g. {"UniqueId":"u1","Type":"t1"}), through
// IHxClientAnalytics, and prints the HRESULT. Exit status 0 when the report returned S_OK.
//
// Built from the SDK folder with the mingw-w64 compilers, for example:
//   x86_64-w64-mingw32-gcc -c AnalyticsAPI_i.c
//   x86_64-w64-mingw32-g++ -I. ReportEvent.cpp AnalyticsAPI_i.o -lole32 -loleaut32 -static -o ReportEvent.exe
#include <windows.h>

#include <cstdio>
#include <string>

#include "AnalyticsAPI.h"

namespace {

std::wstring widened(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) {
        MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
    }
    return wide;
}

HRESULT report(const std::wstring& event) {
    IHxClientAnalytics* analytics = nullptr;
    HRESULT result = CoCreateInstance(CLSID_AnalyticsAPI, nullptr, CLSCTX_INPROC_SERVER, IID_IHxClientAnalytics,
                                      reinterpret_cast<void**>(&analytics));
    if (FAILED(result)) {
        std::printf("CoCreateInstance: 0x%08lX\n", static_cast<unsigned long>(result));
        return result;
    }
    BSTR text = SysAllocString(event.c_str());
    result = text != nullptr ? analytics->ReportEventData(nullptr, text, nullptr) : E_OUTOFMEMORY;
    SysFreeString(text);
    analytics->Release();
    std::printf("ReportEventData: 0x%08lX\n", static_cast<unsigned long>(result));
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ReportEvent EVENT\n");
        return 64;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    const HRESULT result = report(widened(argv[1]));
    CoUninitialize();
    return result == S_OK ? 0 : 1;
}

// Times one ReportEventData through IHxClientAnalytics of the built Pelmora.dll against the
// floor of its bus work: the same record published directly on the development bus library
// (load, resolve the four exports, acquire a handle, publish, release, unload). Prints the ratio.
//
// With --signed PATH it also times the same report through a signed copy of Pelmora.dll at PATH
// against the unsigned one beside the bench, and prints that ratio: a signed DLL verifies the
// bus library before it loads it, so the library beside the bench must be signed by the same
// signer (the unsigned DLL takes it without looking).
//
// The objects are made once, through the DLLs' DllGetClassObject rather than after regsvr32,
// so that the bench leaves nothing in the registry.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "BusFloor.h"
#include "InterleavedBatches.h"
#include "wrappers/TrustVerifier.h"
#include "analytics/AnalyticsRecordBuilder.h"
#include "utils/ComPtr.h"
#include "utils/UniqueBstr.h"
#include "utils/UniqueResource.h"

namespace {

// The product's own reading of a signature.
bool hasVerifiedSignature(const std::wstring& path) {
    return Corvane::TrustVerifier().inspect(path).state == Corvane::SignatureState::Verified;
}

using namespace PelmoraBench;
using Vornix::ComPtr;
using Vornix::UniqueBstr;

const wchar_t* const event = L"{\"UniqueId\":\"u1\",\"Type\":\"Benchmark\",\"Product\":\"Pelmora\"}";

using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

ComPtr<IHxClientAnalytics> createObject(HMODULE pelmora) {
    ComPtr<IHxClientAnalytics> analytics;
    const auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(pelmora, "DllGetClassObject")));
    ComPtr<IClassFactory> factory;
    if (getClassObject != nullptr &&
        SUCCEEDED(getClassObject(CLSID_AnalyticsAPI, IID_IClassFactory, factory.putVoid()))) {
        factory->CreateInstance(nullptr, IID_IHxClientAnalytics, analytics.putVoid());
    }
    return analytics;
}

LONGLONG fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return static_cast<LONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The DLL answers S_OK also when no bus library is found: only the log shows that it published.
bool reportReachesTheLog(IHxClientAnalytics& analytics, BSTR eventText, const std::wstring& log) {
    const LONGLONG before = fileSize(log);
    return analytics.ReportEventData(nullptr, eventText, nullptr) == S_OK && fileSize(log) > before;
}

// The development bus writes one line per message.
long long loggedMessages(const std::wstring& log) {
    std::ifstream file(std::filesystem::path(log), std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n');
}

bool reportOnce(IHxClientAnalytics& analytics, BSTR eventText) {
    return analytics.ReportEventData(nullptr, eventText, nullptr) == S_OK;
}

void printFloorComparison(const BestTimes& best) {
    std::printf("floor (load, resolve, acquire, publish, release, unload): %9.1f us\n", best.baseline);
    std::printf("ReportEventData through IHxClientAnalytics:               %9.1f us\n", best.measured);
    std::printf("ratio report/floor: %.2f (target <= 1.3: %s)\n", best.measured / best.baseline,
                best.measured / best.baseline <= 1.3 ? "met" : "NOT met");
}

void printSignedComparison(const BestTimes& best) {
    std::printf("\nsigned Pelmora.dll, which verifies the bus library's signature before it loads it\n");
    std::printf("ReportEventData through the unsigned Pelmora.dll:         %9.1f us\n", best.baseline);
    std::printf("ReportEventData through the signed Pelmora.dll:           %9.1f us\n", best.measured);
    std::printf("ratio signed/unsigned: %.2f (target <= 1.3 after the first report: %s)\n",
                best.measured / best.baseline, best.measured / best.baseline <= 1.3 ? "met" : "NOT met");
}

// Both copies' first reports are done before (each reached the message log); only later
// reports are timed, and each of them must have been published too.
int compareSignedCopy(IHxClientAnalytics& unsignedObject, const std::wstring& signedCopy, BSTR eventText,
                      const std::wstring& log) {
    if (hasVerifiedSignature(besideExecutable(L"Pelmora.dll")) || !hasVerifiedSignature(signedCopy)) {
        std::printf("--signed needs a signed copy of Pelmora.dll, and the one beside report_bench.exe "
                    "unsigned\n");
        return 1;
    }
    const Vornix::UniqueModule signedPelmora(LoadLibraryW(signedCopy.c_str()));
    const ComPtr<IHxClientAnalytics> signedObject =
        signedPelmora ? createObject(signedPelmora.get()) : ComPtr<IHxClientAnalytics>();
    if (!signedObject || !reportReachesTheLog(*signedObject.get(), eventText, log)) {
        std::printf("the signed Pelmora.dll publishes nothing: the bus library beside report_bench.exe "
                    "must be signed by its signer\n");
        return 1;
    }
    const auto unsignedReport = [&] { return reportOnce(unsignedObject, eventText); };
    const auto signedReport = [&] { return reportOnce(*signedObject.get(), eventText); };
    constexpr int rounds = 10;
    constexpr int calls = 50;
    const long long before = loggedMessages(log);
    const BestTimes best = bestOfInterleavedBatches(unsignedReport, signedReport, rounds, calls);
    if (loggedMessages(log) - before != 2LL * rounds * calls) {
        std::printf("not every timed report reached the bus: no figures\n");
        return 1;
    }
    printSignedComparison(best);
    return 0;
}

int runBench(const std::wstring& signedCopy, const std::wstring& log) {
    const Vornix::UniqueModule pelmora(LoadLibraryW(besideExecutable(L"Pelmora.dll").c_str()));
    const ComPtr<IHxClientAnalytics> analytics =
        pelmora ? createObject(pelmora.get()) : ComPtr<IHxClientAnalytics>();
    const UniqueBstr eventText(SysAllocString(event));
    std::wstring record;
    const std::wstring bus = besideExecutable(L"EventRelay.dll");
    const auto direct = [&] {
        return publishDirectly(bus, L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", record);
    };
    const auto report = [&] { return reportOnce(*analytics.get(), eventText.get()); };

    if (!analytics || !eventText || !Corvane::Analytics::buildAnalyticsRecord(event, record) ||
        !reportReachesTheLog(*analytics.get(), eventText.get(), log) || !direct()) {
        std::printf("Pelmora.dll and the development bus library must sit beside report_bench.exe\n");
        return 1;
    }
    printFloorComparison(bestOfInterleavedBatches(direct, report, 10, 50));
    return signedCopy.empty() ? 0 : compareSignedCopy(*analytics.get(), signedCopy, eventText.get(), log);
}

} // namespace

// report_bench [--signed PATH]
int wmain(int argc, wchar_t** argv) {
    const bool signedMode = argc == 3 && std::wstring(argv[1]) == L"--signed";
    if (argc != 1 && !signedMode) {
        std::printf("usage: report_bench [--signed SIGNED_PELMORA_DLL]\n");
        return 64;
    }
    const TemporaryMessageLog log(L"report_bench_messages.jsonl");
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    const int exitCode = runBench(signedMode ? std::wstring(argv[2]) : std::wstring(), log.path());
    CoUninitialize();
    return exitCode;
}

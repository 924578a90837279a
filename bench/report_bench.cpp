// Times one ReportEventData through IHxClientAnalytics of the built Pelmora.dll against the
// floor of its bus work: the same record published directly on the same bus library (load,
// resolve the four exports, acquire a handle, publish, release, unload). Prints the ratio of the
// median batches.
//
// Two layouts. By default the bus library sits beside the bench, where the server's first search
// folder finds it. With --install-dir FOLDER it is deployed: the bus library is in FOLDER, none
// is beside the bench, and for the run the install folder value of the bench's architecture
// names FOLDER, so that the server finds the library through its second search folder.
//
// With --signed PATH it also times the same report through a signed copy of Pelmora.dll at PATH
// against the unsigned one beside the bench, and prints that ratio: a signed DLL verifies the
// bus library before it loads it, so the bus library must be signed by the same signer (the
// unsigned DLL takes it without looking).
//
// The objects are made once, through the DLLs' DllGetClassObject rather than after regsvr32,
// so that the bench leaves nothing in the registry but the install folder it puts back.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "BusFloor.h"
#include "InstallFolderOverride.h"
#include "InterleavedBatches.h"
#include "analytics/AnalyticsRecordBuilder.h"
#include "dll/InstallFolderSetting.h"
#include "utils/ComPtr.h"
#include "utils/FileSystemHelpers.h"
#include "utils/UniqueBstr.h"
#include "utils/UniqueResource.h"
#include "wrappers/TrustVerifier.h"

namespace {

using namespace PelmoraBench;
using Vornix::ComPtr;
using Vornix::UniqueBstr;

const wchar_t* const event = L"{\"UniqueId\":\"u1\",\"Type\":\"Benchmark\",\"Product\":\"Pelmora\"}";
const wchar_t* const busName = L"EventRelay.dll";
constexpr double target = 1.1;
constexpr int rounds = 41;
constexpr int calls = 10;

// Where the bus library is, and what the ratios are called.
struct Layout {
    std::wstring installFolder; // empty: beside the bench
    std::wstring busLibrary() const {
        return installFolder.empty() ? besideExecutable(busName) : installFolder + L"\\" + busName;
    }
    const char* name() const { return installFolder.empty() ? "beside the client" : "deployed"; }
};

// The product's own reading of a signature.
bool hasVerifiedSignature(const std::wstring& path) {
    return Corvane::TrustVerifier().inspect(path).state == Corvane::SignatureState::Verified;
}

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

bool reportOnce(IHxClientAnalytics& analytics, BSTR eventText) {
    return analytics.ReportEventData(nullptr, eventText, nullptr) == S_OK;
}

// The DLL answers S_OK also when no bus library is found: only the log shows that it published.
// milliseconds: how long the report took.
bool reportReachesTheLog(IHxClientAnalytics& analytics, BSTR eventText, const std::wstring& log,
                         double& milliseconds) {
    const LONGLONG before = fileSize(log);
    const auto start = std::chrono::steady_clock::now();
    const bool reported = reportOnce(analytics, eventText);
    milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return reported && fileSize(log) > before;
}

// The development bus writes one line per message.
long long loggedMessages(const std::wstring& log) {
    std::ifstream file(std::filesystem::path(log), std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n');
}

void printRatio(const char* what, const Layout& layout, double ratio, const char* condition) {
    std::printf("ratio %s (%s): %.2f (target <= %.1f%s: %s)\n", what, layout.name(), ratio, target, condition,
                ratio <= target ? "met" : "NOT met");
}

void printLayout(const Layout& layout) {
    if (layout.installFolder.empty()) {
        std::printf("layout: beside the client: EventRelay.dll beside report_bench.exe, the first search "
                    "folder\n");
    } else {
        std::printf("layout: deployed: EventRelay.dll in the install folder %ls, the second search folder; "
                    "none beside report_bench.exe\n",
                    layout.installFolder.c_str());
    }
    std::printf("times: median of %d interleaved batches of %d calls; ratios: median of the rounds' ratios\n",
                rounds, calls);
}

void printFloorComparison(const Layout& layout, const BatchSeries& series, double lookup) {
    const double floor = middle(series.baseline);
    const double report = middle(series.measured);
    std::printf("floor (load, resolve, acquire, publish, release, unload): %9.1f us\n", floor);
    std::printf("ReportEventData through IHxClientAnalytics:               %9.1f us\n", report);
    printRatio("report/floor", layout, medianRoundRatio(series), "");
    std::printf("of the difference, what the floor does not do: %.1f us of lookup (install folder value, "
                "search folders, the file opened and closed)\n",
                lookup);
}

void printSignedComparison(const Layout& layout, const BatchSeries& series, double unsignedFirst,
                           double signedFirst) {
    std::printf("\nsigned Pelmora.dll, which verifies the bus library's signature before it loads it\n");
    std::printf("first report, untimed below: unsigned %.1f ms, signed %.1f ms (verifies its own signature "
                "and the bus library's)\n",
                unsignedFirst, signedFirst);
    std::printf("ReportEventData through the unsigned Pelmora.dll:         %9.1f us\n",
                middle(series.baseline));
    std::printf("ReportEventData through the signed Pelmora.dll:           %9.1f us\n",
                middle(series.measured));
    printRatio("signed/unsigned", layout, medianRoundRatio(series), " after the first report");
}

// Both copies' first reports are done before (each reached the message log); only later
// reports are timed, and each of them must have been published too. The signed copy's first
// report is the process's first signature check, as it is in a client.
int compareSignedCopy(const Layout& layout, IHxClientAnalytics& unsignedObject, double unsignedFirst,
                      const std::wstring& signedCopy, BSTR eventText, const std::wstring& log) {
    const Vornix::UniqueModule signedPelmora(LoadLibraryW(signedCopy.c_str()));
    const ComPtr<IHxClientAnalytics> signedObject =
        signedPelmora ? createObject(signedPelmora.get()) : ComPtr<IHxClientAnalytics>();
    double signedFirst = 0;
    const bool published =
        signedObject && reportReachesTheLog(*signedObject.get(), eventText, log, signedFirst);
    if (hasVerifiedSignature(besideExecutable(L"Pelmora.dll")) || !hasVerifiedSignature(signedCopy)) {
        std::printf("--signed needs a signed copy of Pelmora.dll, and the one beside report_bench.exe "
                    "unsigned\n");
        return 1;
    }
    if (!published) {
        std::printf("the signed Pelmora.dll publishes nothing: the bus library must be signed by its "
                    "signer\n");
        return 1;
    }
    const auto unsignedReport = [&] { return reportOnce(unsignedObject, eventText); };
    const auto signedReport = [&] { return reportOnce(*signedObject.get(), eventText); };
    const long long before = loggedMessages(log);
    const BatchSeries series = interleavedBatches(unsignedReport, signedReport, rounds, calls);
    if (loggedMessages(log) - before != 2LL * rounds * calls) {
        std::printf("not every timed report reached the bus: no figures\n");
        return 1;
    }
    printSignedComparison(layout, series, unsignedFirst, signedFirst);
    return 0;
}

// A deployed layout that still had a bus library beside the bench would time the first folder.
bool layoutIsInPlace(const Layout& layout) {
    if (layout.installFolder.empty()) {
        return Vornix::fileExists(layout.busLibrary().c_str());
    }
    return Vornix::fileExists(layout.busLibrary().c_str()) &&
           !Vornix::fileExists(besideExecutable(busName).c_str());
}

// What a report does before its load that the floor does not, done directly: the install folder
// value read through a key held open, a look into each search folder up to the library's, and
// the library opened and closed as the trust check holds it.
bool lookUpDirectly(const Layout& layout, HKEY installKey, const wchar_t* valueName) {
    wchar_t folder[MAX_PATH];
    DWORD bytes = sizeof folder;
    RegQueryValueExW(installKey, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &bytes);
    const bool beside = Vornix::fileExists(besideExecutable(busName).c_str());
    const std::wstring path = layout.busLibrary();
    const bool found = beside || Vornix::fileExists(path.c_str());
    const Vornix::UniqueFileHandle pinned(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return found && pinned && Vornix::fileExists(path.c_str());
}

double lookupMicroseconds(const Layout& layout) {
    Vornix::UniqueRegKey key;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, Corvane::InstallFolderSetting::keyPath(), 0, KEY_READ, key.put());
    const wchar_t* name = InstallFolderOverride::valueName();
    auto lookUp = [&] { return lookUpDirectly(layout, key.get(), name); };
    std::vector<double> batches;
    for (int round = 0; round < rounds; ++round) {
        batches.push_back(batchMicroseconds(lookUp, calls));
    }
    return middle(batches);
}

int runBench(const Layout& layout, const std::wstring& signedCopy, const std::wstring& log) {
    const Vornix::UniqueModule pelmora(LoadLibraryW(besideExecutable(L"Pelmora.dll").c_str()));
    const ComPtr<IHxClientAnalytics> analytics =
        pelmora ? createObject(pelmora.get()) : ComPtr<IHxClientAnalytics>();
    const UniqueBstr eventText(SysAllocString(event));
    std::wstring record;
    const std::wstring bus = layout.busLibrary();
    const auto direct = [&] {
        return publishDirectly(bus, L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", record);
    };
    const auto report = [&] { return reportOnce(*analytics.get(), eventText.get()); };

    double first = 0;
    if (!layoutIsInPlace(layout) || !analytics || !eventText ||
        !Corvane::Analytics::buildAnalyticsRecord(event, record) ||
        !reportReachesTheLog(*analytics.get(), eventText.get(), log, first) || !direct()) {
        std::printf("Pelmora.dll must sit beside report_bench.exe, and the development bus library beside it "
                    "too, or with --install-dir only in that folder\n");
        return 1;
    }
    printLayout(layout);
    const BatchSeries series = interleavedBatches(direct, report, rounds, calls);
    printFloorComparison(layout, series, lookupMicroseconds(layout));
    return signedCopy.empty()
               ? 0
               : compareSignedCopy(layout, *analytics.get(), first, signedCopy, eventText.get(), log);
}

int usage() {
    std::printf("usage: report_bench [--signed SIGNED_PELMORA_DLL] [--install-dir FOLDER]\n");
    return 64;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring signedCopy;
    Layout layout;
    for (int i = 1; i < argc; i += 2) {
        const std::wstring option = argv[i];
        std::wstring* value = option == L"--signed"        ? &signedCopy
                              : option == L"--install-dir" ? &layout.installFolder
                                                           : nullptr;
        if (value == nullptr || i + 1 >= argc || !value->empty() || *argv[i + 1] == L'\0') {
            return usage();
        }
        *value = argv[i + 1];
    }
    std::unique_ptr<InstallFolderOverride> installFolder;
    if (!layout.installFolder.empty()) {
        installFolder = std::make_unique<InstallFolderOverride>(layout.installFolder);
        if (!installFolder->isSet()) {
            std::printf("cannot write the install folder value\n");
            return 1;
        }
    }
    const TemporaryMessageLog log(L"report_bench_messages.jsonl");
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    const int exitCode = runBench(layout, signedCopy, log.path());
    CoUninitialize();
    return exitCode;
}

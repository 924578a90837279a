/*
 * Tests DllLoader, which loads a library through a DllAPI, looks up exports and frees the module,
 * logging its own failures. Test doubles derived from DllAPI count load calls, throw from every
 * call, or refuse the trust check. Each is handed to the loader as a shared pointer, and a null
 * pointer leaves the loader on its default API. The fixture will not start while the test library
 * is still mapped, so each test must free what it loads. Expected log lines are compared in order,
 * with the API's own line before the loader's summary.
 */
#include "dll/DllLoader.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logging/LogLevels.h"
#include "RefusingDllAPI.h"
#include "TestLibrary.h"
#include "support/CapturingLogger.h"
#include "support/LogLine.h"
#include "utils/UniqueResource.h"

namespace {

using namespace Corvane;
using PelmoraTests::CapturingLogger;
using PelmoraTests::isMapped;
using PelmoraTests::LogLine;
using PelmoraTests::RefusingDllAPI;
using PelmoraTests::testLibraryName;
using PelmoraTests::testLibraryPath;

class CountingDllAPI : public DllAPI {
public:
    // Counts calls that reach the API, so a test can prove the loader stopped before asking it.
    int loadCalls = 0;
    bool loadLibrary(const wchar_t* path, HMODULE* handle) override {
        ++loadCalls;
        return DllAPI::loadLibrary(path, handle);
    }
};

class ThrowingDllAPI : public DllAPI {
public:
    // Both overrides throw, so the loader's exception handling is exercised for loading and for
    // binding.
    bool loadLibrary(const wchar_t*, HMODULE*) override { throw std::runtime_error("load"); }
    FARPROC getProcAddress(HMODULE, const char*) override { throw std::runtime_error("bind"); }
};

// The loader's summary after the API reports a failed load; the status name is followed by its
// numeric value in parentheses.
const LogLine loadFailedLine{ETWLogging::LOG_LEVEL_ERROR, L"dll\\DllLoader", L"Corvane::DllLoader::loadDLL",
                             L"Failed to load library. Error code: MODULE_STATUS_UNSUCCESSFUL(2147483650)."};

// Builds the line DllAPI::loadLibrary logs for a given last error.
LogLine loadLibraryLine(DWORD error) {
    return {ETWLogging::LOG_LEVEL_ERROR, L"wrappers\\DllAPI", L"Corvane::DllAPI::loadLibrary",
            L"LoadLibrary Failed. GLE: " + std::to_wstring(error)};
}

// A missing export is only a warning, not an error.
const LogLine absentExportLine{ETWLogging::LOG_LEVEL_WARNING, L"dll\\DllLoader",
                               L"Corvane::DllLoader::getProcAddress",
                               L"getProcAddress was unsuccessful in finding the handle's address"};

using AnswerFunction = int (*)();

class DllLoaderTest : public testing::Test {
protected:
    CapturingLogger& log = PelmoraTests::InstallCapturingLogger();

    // The captured entries in the form compared against expected LogLine values.
    std::vector<LogLine> lines() const { return logLinesOf(log); }

    // A test that leaves the library loaded makes the next one fail here instead of passing by
    // accident.
    void SetUp() override { ASSERT_FALSE(isMapped(testLibraryName)) << "left loaded by an earlier test"; }
};

TEST_F(DllLoaderTest, LoadsBindsAndFreesOurLibrary) {
    DllLoader loader;
    HMODULE handle = nullptr;
    ASSERT_TRUE(loader.loadDLL(testLibraryPath(), &handle));
    ASSERT_NE(nullptr, handle);
    EXPECT_TRUE(isMapped(testLibraryName));

    const FARPROC answer = loader.getProcAddress(handle, "Answer");
    ASSERT_NE(nullptr, answer);
    // The FARPROC is cast through a plain void function pointer before taking its real signature;
    // the export Answer returns 42.
    EXPECT_EQ(42, reinterpret_cast<AnswerFunction>(reinterpret_cast<void (*)()>(answer))());

    EXPECT_TRUE(loader.freeDLL(handle));
    // freeDLL must drop the test's reference so that the module is unmapped again.
    EXPECT_FALSE(isMapped(testLibraryName));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DllLoaderTest, AnAbsentExportIsNullWithAWarningOnly) {
    DllLoader loader;
    Vornix::UniqueModule module;
    ASSERT_TRUE(loader.loadDLL(testLibraryPath(), module.put()));
    // Question is not exported by the test library.
    EXPECT_EQ(nullptr, loader.getProcAddress(module.get(), "Question"));
    EXPECT_EQ(std::vector<LogLine>{absentExportLine}, lines());
}

TEST_F(DllLoaderTest, AFileThatIsRefusedOrMissingIsNeverMapped) {
    struct Case {
        const char* what;
        std::shared_ptr<DllAPI> api;
        std::wstring path;
        DWORD error;
    };
    // A null api keeps the loader's default DllAPI; every case expects the API's log line followed
    // by the loader's summary.
    const Case cases[] = {
        {"refused by the trust check", std::make_shared<RefusingDllAPI>(), testLibraryPath(),
         ERROR_ACCESS_DENIED},
        {"missing", nullptr, PelmoraTests::testExecutableFolder() + L"Missing.dll", ERROR_ACCESS_DENIED},
        {"an empty path", nullptr, L"", ERROR_INVALID_PARAMETER},
    };
    for (const auto& load : cases) {
        log.clear();
        DllLoader loader(load.api);
        // A non-null start value, so the test sees the loader null it on failure.
        HMODULE handle = GetModuleHandleW(nullptr);
        EXPECT_FALSE(loader.loadDLL(load.path, &handle)) << load.what;
        EXPECT_EQ(nullptr, handle) << load.what;
        EXPECT_FALSE(isMapped(testLibraryName)) << load.what;
        EXPECT_EQ((std::vector<LogLine>{loadLibraryLine(load.error), loadFailedLine}), lines()) << load.what;
    }
}

TEST_F(DllLoaderTest, ANullHandlePointerIsRefusedBeforeTheLibraryAPIIsAsked) {
    const auto api = std::make_shared<CountingDllAPI>();
    DllLoader loader(api);
    // The loader itself catches the null handle pointer and logs a warning, so the API is never
    // called and no "GLE: 87" line is written.
    EXPECT_FALSE(loader.loadDLL(testLibraryPath(), nullptr));
    EXPECT_EQ(0, api->loadCalls);
    EXPECT_FALSE(isMapped(testLibraryName));
    EXPECT_EQ(
        (std::vector<LogLine>{{ETWLogging::LOG_LEVEL_WARNING, L"dll\\DllLoader",
                               L"Corvane::DllLoader::loadDLL", L"Invalid pHandle specified. Exiting."}}),
        lines());
}

TEST_F(DllLoaderTest, AnExceptionOfTheLibraryAPIBecomesAFailure) {
    DllLoader loader(std::make_shared<ThrowingDllAPI>());
    HMODULE handle = nullptr;
    EXPECT_FALSE(loader.loadDLL(testLibraryPath(), &handle));
    // With the throwing API even a real kernel32 export comes back null, logged only as the
    // absent-export warning.
    EXPECT_EQ(nullptr, loader.getProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetLastError"));
    // A thrown exception gets its own status name instead of the unsuccessful one.
    const LogLine exceptionLine{
        ETWLogging::LOG_LEVEL_ERROR, L"dll\\DllLoader", L"Corvane::DllLoader::loadDLL",
        L"Failed to load library. Error code: MODULE_STATUS_UNKNOWN_EXCEPTION(2147483663)."};
    EXPECT_EQ((std::vector<LogLine>{exceptionLine, absentExportLine}), lines());
}

} // namespace

// The trust check with real Authenticode signatures: the signed_binaries fixture signs copies
// of this test executable (standing in for our own module) and of the test library with
// throw-away signers A and B, and Wine's WinVerifyTrust checks them.

#include "wrappers/DllAPI.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Logging/LogLevels.h"
#include "TestLibrary.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "wrappers/ModuleTrust.h"
#include "wrappers/TrustVerifier.h"

namespace {

using Corvane::DllAPI;
using Corvane::ModuleTrust;
using Corvane::Signature;
using Corvane::SignatureState;
using Corvane::TrustVerifier;
using PelmoraTests::CapturingLogger;

// Every fixture copy lives under the signing subfolder of the test executable's folder, and own()
// and library() only build paths into it. For example, own(L"A") gives
// <folder>signing\own\dll_tests-A.exe.
std::wstring signing(const std::wstring& relative) {
    return PelmoraTests::testExecutableFolder() + L"signing\\" + relative;
}

std::wstring own(const wchar_t* variant) {
    return signing(std::wstring(L"own\\dll_tests-") + variant + L".exe");
}

// For example, library(L"B") gives <folder>signing\library\B\VersionedLibrary.dll, so each variant
// keeps the library's real file name in a folder of its own.
std::wstring library(const wchar_t* variant) {
    return signing(std::wstring(L"library\\") + variant + L"\\" + PelmoraTests::testLibraryName);
}

// WinVerifyTrust, counting what it is asked per file; the first answers for a file can be
// scripted.
class CountingVerifier : public TrustVerifier {
public:
    // Every call is counted under the lock. Scripted answers for the path are handed out first in,
    // first out. Once they are used up, the call falls through to the base inspect, which runs
    // after the lock is released, so concurrent verifications are not serialized by this class.
    Signature inspect(const std::wstring& path) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++calls_[path];
            auto scripted = scripted_.find(path);
            if (scripted != scripted_.end() && !scripted->second.empty()) {
                const Signature answer = scripted->second.front();
                scripted->second.erase(scripted->second.begin());
                return answer;
            }
        }
        return TrustVerifier::inspect(path);
    }
    // operator[] inserts a zero entry for a path never asked about, so an unseen path reports 0
    // calls.
    int calls(const std::wstring& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_[path];
    }
    // Answers queue up per path in the order they are scripted.
    void script(const std::wstring& path, const Signature& answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        scripted_[path].push_back(answer);
    }

private:
    // Guards both maps, since inspect is called from several threads in ThreadsShareTheVerdicts.
    std::mutex mutex_;
    std::map<std::wstring, int> calls_;
    // Per path, the answers still to hand out; the front is consumed first.
    std::map<std::wstring, std::vector<Signature>> scripted_;
};

// Loads the file and, when it loaded, checks that it is our library and frees it.
bool Loads(DllAPI& api, const std::wstring& path) {
    // The module starts as this process's own non-null handle, so the refusal branch can prove
    // that loadLibrary writes nullptr back instead of leaving the value alone.
    HMODULE module = GetModuleHandleW(nullptr);
    if (!api.loadLibrary(path.c_str(), &module)) {
        // A refusal must look like a denied load: last error ERROR_ACCESS_DENIED, a null module,
        // and the library not mapped into the process.
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
        EXPECT_EQ(nullptr, module);
        EXPECT_FALSE(PelmoraTests::isMapped(PelmoraTests::testLibraryName)) << "a refused file was mapped";
        return false;
    }
    using Answer = int (*)();
    // The FARPROC is cast through void(*)() to the export's type; calling it proves the loaded
    // module is the test library.
    const auto answer = reinterpret_cast<Answer>(reinterpret_cast<void (*)()>(GetProcAddress(module, "Answer")));
    EXPECT_TRUE(answer != nullptr && answer() == 42);
    // Freeing leaves the library unmapped again, which SetUp and the refusal branch of the next
    // call rely on.
    EXPECT_TRUE(api.freeLibrary(module));
    return true;
}

class SignedTrustTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::wstring& made : {own(L"A"), own(L"A-changed"), own(L"unsigned"), library(L"A"),
                                         library(L"B"), library(L"unsigned"), library(L"A-changed")}) {
            ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(made.c_str()))
                << "missing: the CTest fixture signed_binaries makes the signed copies (ctest -R dll_tests)";
        }
        // If the library were already mapped, the isMapped check in Loads could not tell a refused
        // file from an earlier load.
        ASSERT_FALSE(PelmoraTests::isMapped(PelmoraTests::testLibraryName));
    }

    CapturingLogger& log = PelmoraTests::InstallCapturingLogger();
    // It is shared so the test can read the counts while ModuleTrust holds the same verifier.
    std::shared_ptr<CountingVerifier> verifier = std::make_shared<CountingVerifier>();
};

TEST_F(SignedTrustTest, OnlyTheOwnSignerIsLoadedNextToASignedModule) {
    const struct {
        const wchar_t* own;
        const wchar_t* library;
        bool loads;
    } cases[] = {
        {L"A", L"A", true},
        {L"A", L"B", false},
        {L"A", L"unsigned", false},
        {L"A", L"A-changed", false},
        // A signature of our own that does not verify: nothing is trusted.
        {L"A-changed", L"A", false},
        {L"A-changed", L"B", false},
        {L"A-changed", L"unsigned", false},
        {L"A-changed", L"A-changed", false},
        // A development build: any regular file.
        {L"unsigned", L"A", true},
        {L"unsigned", L"B", true},
        {L"unsigned", L"unsigned", true},
        {L"unsigned", L"A-changed", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(L"own ") + c.own + L", library " + c.library);
        log.clear();
        DllAPI api(std::make_shared<ModuleTrust>(own(c.own)));
        EXPECT_EQ(c.loads, Loads(api, library(c.library)));
        // A refusal logs exactly one line, with GLE 5, which is ERROR_ACCESS_DENIED. A load that
        // succeeds logs nothing, and log.clear() keeps earlier cases out.
        const std::vector<std::wstring> refused = {L"LoadLibrary Failed. GLE: 5"};
        EXPECT_EQ(c.loads ? std::vector<std::wstring>{} : refused, log.texts());
    }
}

TEST_F(SignedTrustTest, AnUnchangedFileIsVerifiedOnce) {
    auto trust = std::make_shared<ModuleTrust>(own(L"A"), verifier);
    // The own module is verified once, when ModuleTrust is constructed.
    EXPECT_EQ(1, verifier->calls(own(L"A")));
    for (int round = 0; round < 3; ++round) {
        // A fresh DllAPI each round shares one ModuleTrust, so any caching seen here lives in the
        // trust object, not in DllAPI.
        DllAPI api(trust);
        EXPECT_TRUE(Loads(api, library(L"A")));
        // What the file holds decides these refusals, so they are kept as well.
        EXPECT_FALSE(Loads(api, library(L"B")));
        EXPECT_FALSE(Loads(api, library(L"unsigned")));
        EXPECT_FALSE(Loads(api, library(L"A-changed")));
    }
    for (const wchar_t* variant : {L"A", L"B", L"unsigned", L"A-changed"}) {
        // Three rounds and still one call per variant: both acceptances and refusals were kept.
        EXPECT_EQ(1, verifier->calls(library(variant))) << variant;
    }
    EXPECT_EQ(1, verifier->calls(own(L"A")));
}

TEST_F(SignedTrustTest, AReplacedOrChangedFileIsVerifiedAgain) {
    // A scratch folder lets the test delete and overwrite a file at one fixed path.
    const ScratchFolder scratch;
    const std::wstring path = scratch.pathOf(PelmoraTests::testLibraryName);
    DllAPI api(std::make_shared<ModuleTrust>(own(L"A"), verifier));
    const struct {
        const char* step;
        const wchar_t* content;
        bool replaceTheFile; // else the same file is written over
        bool loads;
    } steps[] = {
        {"signed by A", L"A", true, true},
        {"the same file written over by B's", L"B", false, false},
        {"replaced by A's again", L"A", true, true},
        {"replaced by B's", L"B", true, false},
        {"written over by A's", L"A", false, true},
    };
    int verified = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.replaceTheFile) {
            // Deleting first makes the copy a new file. Otherwise CopyFileW with FALSE overwrites
            // the existing file in place.
            DeleteFileW(path.c_str());
        }
        ASSERT_TRUE(CopyFileW(library(step.content).c_str(), path.c_str(), FALSE));
        EXPECT_EQ(step.loads, Loads(api, path));
        // Each step, replaced or written over, costs exactly one new verification, so the count
        // runs 1, 2, 3, 4, 5.
        EXPECT_EQ(++verified, verifier->calls(path));
        // Unchanged since: the verdict stands.
        EXPECT_EQ(step.loads, Loads(api, path));
        EXPECT_EQ(verified, verifier->calls(path));
    }
}

TEST_F(SignedTrustTest, ARefusalThatCameFromAFailureToReadIsNotKept) {
    Signature unreadable;
    unreadable.state = SignatureState::Unusable;
    // definitive false marks this Unusable answer as a failure to read rather than a verdict on
    // the file.
    unreadable.definitive = false;
    verifier->script(library(L"A"), unreadable);
    DllAPI api(std::make_shared<ModuleTrust>(own(L"A"), verifier));
    EXPECT_FALSE(Loads(api, library(L"A")));
    EXPECT_TRUE(Loads(api, library(L"A")));
    EXPECT_TRUE(Loads(api, library(L"A")));
    // The first load gets the scripted refusal and the second asks again, receiving the real A
    // signature. The third uses the kept verdict, giving 2 calls in all.
    EXPECT_EQ(2, verifier->calls(library(L"A")));
}

TEST_F(SignedTrustTest, ThreadsShareTheVerdicts) {
    constexpr int THREADS = 6;
    constexpr int LOADS = 20;
    DllAPI api(std::make_shared<ModuleTrust>(own(L"A"), verifier));
    // Each thread counts in its own slot, so no counter is shared between threads.
    std::vector<int> loaded(THREADS, 0);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < LOADS; ++round) {
                HMODULE module = nullptr;
                if (api.loadLibrary(library(L"A").c_str(), &module)) {
                    ++loaded[thread];
                    api.freeLibrary(module);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Every one of the 6 threads must have loaded all 20 times.
    EXPECT_EQ(std::vector<int>(THREADS, LOADS), loaded);
    // Threads that asked before the first verdict was kept may each have verified.
    EXPECT_GE(THREADS, verifier->calls(library(L"A")));
}

} // namespace

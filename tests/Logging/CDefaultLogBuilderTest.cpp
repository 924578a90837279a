/*
 * Tests how CDefaultLogBuilder picks a logger kind from the mechanism, initialises the logger, and
 * refuses bad arguments. It also tests the real trace and file loggers it builds, and how
 * CLoggerHolder keeps a built logger and registers the Vornix bridge. OneLoggerFactory feeds the
 * builder one scripted logger and records the kinds it was asked for. The holder tests save and
 * unregister any process-wide handler first, so that the bridge's registration can be observed,
 * and put it back afterwards. The ownership fixture runs each check against a capturing logger and
 * against a trace provider on a fake trace API.
 */
#include "Logging/CDefaultLogBuilder.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logging/CETWLogging.h"
#include "Logging/CLogger.h"
#include "Logging/CLogging.h"
#include "Logging/CLoggerHolder.h"
#include "Logging/CVornixLogHandler.h"
#include "Logging/LogCalls.h"
#include "Logging/LogLevels.h"
#include "Logging/LogMechanisms.h"
#include "support/CapturingLogger.h"
#include "support/TestRegistryKey.h"
#include "utils/FileSystemHelpers.h"
#include "utils/UniqueResource.h"

#include "FakeTraceApi.h"

namespace {

using namespace ETWLogging;
using PelmoraTests::CapturingLogger;
using PelmoraTests::PlainCapturingLogger;

// Hands out one prepared logger and remembers which kinds were asked for.
class OneLoggerFactory : public LoggerFactoryIf {
public:
    explicit OneLoggerFactory(CLoggingIf* logger) : logger_(logger) {}
    // The factory owns the logger until Create hands it out, so a logger that is never asked for
    // is still deleted.
    ~OneLoggerFactory() override { delete logger_; }
    // std::exchange leaves logger_ null, so only the first Create returns the logger and later
    // calls return null.
    CLoggingIf* Create(LoggerKind kind) override {
        kinds.push_back(kind);
        return std::exchange(logger_, nullptr);
    }
    std::vector<LoggerKind> kinds;

private:
    CLoggingIf* logger_;
};

// Extended loggers are initialised by InitEx and get Init only when InitEx answers nonzero. In the
// second row InitEx fails and Init succeeds, so it is built with one call of each; when both fail,
// nothing is built. Plain loggers never see InitEx.
TEST(LogBuilder, InitialisesExtendedLoggersWithInitExAndFallsBackToInit) {
    const struct {
        bool extended;
        DWORD initExResult;
        DWORD initResult;
        bool built;
        int initExCalls;
        int initCalls;
    } cases[] = {
        {true, 0, 0, true, 1, 0},
        {true, 87, 0, true, 1, 1},
        {true, 87, 20001, false, 1, 1},
        {false, 0, 0, true, 0, 1},
        {false, 0, 14, false, 0, 1},
    };
    for (const auto& c : cases) {
        // Exactly one of the two casts succeeds; it decides which counters the case scripts and
        // reads.
        auto* logger = c.extended ? static_cast<CLoggingIf*>(new CapturingLogger) : new PlainCapturingLogger;
        auto* extended = dynamic_cast<CapturingLogger*>(logger);
        auto* plain = dynamic_cast<PlainCapturingLogger*>(logger);
        if (extended) {
            extended->initExResult = c.initExResult;
            extended->initResult = c.initResult;
        } else {
            plain->initResult = c.initResult;
        }
        auto factory = std::make_shared<OneLoggerFactory>(logger);
        CDefaultLogBuilder builder(factory);
        CLoggingIf* built = nullptr;
        const bool ok = builder.BuildEx(L"app", L"group", nullptr, L"host", LOG_MECHANISM_FILE, &built, nullptr);
        EXPECT_EQ(c.built, ok);
        if (ok) {
            ASSERT_EQ(logger, built);
            EXPECT_EQ(c.initExCalls, extended ? extended->initExCalls : 0);
            EXPECT_EQ(c.initCalls, extended ? extended->initCalls : plain->initCalls);
            // On success the builder has taken exactly one reference on the logger it hands out.
            EXPECT_EQ(1, extended ? extended->addRefCalls : plain->addRefCalls);
            delete built;
        } else {
            // On failure the factory's logger is no longer held by it, so the builder must have
            // destroyed it.
            EXPECT_EQ(nullptr, built); // the failed logger was destroyed, not handed out
        }
    }
}

// An empty group or host is refused, unlike a null one. An out argument that already holds a
// logger is refused and left untouched.
TEST(LogBuilder, RefusesEmptyGroupOrHostAndAnOccupiedOutArgument) {
    CapturingLogger occupant;
    const struct {
        const wchar_t* group;
        const wchar_t* host;
        CLoggingIf* already;
    } cases[] = {
        {L"", L"host", nullptr},
        {L"group", L"", nullptr},
        {L"group", L"host", &occupant},
    };
    for (const auto& c : cases) {
        auto factory = std::make_shared<OneLoggerFactory>(new CapturingLogger);
        CDefaultLogBuilder builder(factory);
        CLoggingIf* out = c.already;
        EXPECT_FALSE(builder.Build(c.group, nullptr, c.host, LOG_MECHANISM_FILE, &out, nullptr));
        EXPECT_EQ(c.already, out);
    }
    // Absent group and host are fine.
    auto factory = std::make_shared<OneLoggerFactory>(new CapturingLogger);
    CLoggingIf* out = nullptr;
    // Passing null for both group and host lets the build succeed.
    EXPECT_TRUE(CDefaultLogBuilder(factory).Build(nullptr, nullptr, nullptr, LOG_MECHANISM_FILE, &out, nullptr));
    delete out;
}

TEST(LogBuilder, MechanismOneAsksForLogFilesAndTheDefaultIsTheTraceProvider) {
    // ChooseKind maps only LOG_MECHANISM_FILE to log files; the configured mechanism and any other
    // value fall to the trace provider.
    EXPECT_EQ(LoggerKind::File, CDefaultLogBuilder::ChooseKind(LOG_MECHANISM_FILE, nullptr));
    // Nothing is configured in the test prefix.
    EXPECT_EQ(LoggerKind::Trace, CDefaultLogBuilder::ChooseKind(LOG_MECHANISM_CONFIGURED, nullptr));
    EXPECT_EQ(LoggerKind::Trace, CDefaultLogBuilder::ChooseKind(2, nullptr));

    auto factory = std::make_shared<OneLoggerFactory>(new CapturingLogger);
    CLoggingIf* out = nullptr;
    ASSERT_TRUE(CDefaultLogBuilder(factory).Build(L"g", nullptr, L"h", LOG_MECHANISM_CONFIGURED, &out, nullptr));
    // The build asked the factory once, and only for the trace kind.
    EXPECT_EQ(std::vector<LoggerKind>{LoggerKind::Trace}, factory->kinds);
    delete out;
}

// Any mechanism but log files gets the trace provider, initialised and able to register.
TEST(LogBuilder, TheProductBuilderMakesTheTraceLoggerForOtherMechanisms) {
    // These are three mechanisms other than LOG_MECHANISM_FILE, including values with no named
    // constant.
    const DWORD mechanisms[] = {LOG_MECHANISM_CONFIGURED, 2, 7};
    for (DWORD mechanism : mechanisms) {
        CLoggingIf* out = nullptr;
        // A default-constructed builder uses the product's own factory, so real CETWLogging
        // objects come out.
        ASSERT_TRUE(CDefaultLogBuilder().BuildEx(nullptr, L"_no_group", nullptr, L"_no_host", mechanism, &out,
                                                 nullptr));
        auto* trace = dynamic_cast<CETWLogging*>(out);
        ASSERT_NE(nullptr, trace) << mechanism;
        std::wstring path;
        trace->GetComponentPath(path);
        // The component path joins the group with the component name logging_tests.
        EXPECT_EQ(L"_no_group\\logging_tests", path);
        // Prepare, Log and Uninit each answer 0 even though no session is listening.
        EXPECT_EQ(0u, trace->Prepare());
        EXPECT_EQ(0u, trace->Log(L"f.cpp", L"F", 1, LOG_LEVEL_ERROR, L"to no session"));
        EXPECT_EQ(0u, trace->Uninit());
        delete out;
    }
}

// The product's own file logger, initialised, writing below the machine's common
// application-data folder; what this test creates there is removed again.
TEST(LogBuilder, TheProductBuilderMakesTheFileLoggerForLogFiles) {
    Vornix::UniqueCoTaskMemString programData;
    ASSERT_EQ(S_OK, SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, programData.put()));
    const std::wstring halvex = std::wstring(programData.get()) + L"\\Halvex";
    const std::wstring logFolder = halvex + L"\\HXLOGS\\_no_group\\logging_tests";
    // Records whether the Halvex folder was already there, so that cleanup removes only what this
    // test made.
    const bool existedBefore = Vornix::directoryExists(halvex.c_str());

    CLoggingIf* out = nullptr;
    ASSERT_TRUE(CDefaultLogBuilder().Build(L"_no_group", nullptr, L"_no_host", LOG_MECHANISM_FILE, &out, nullptr));
    ASSERT_NE(nullptr, dynamic_cast<CLogging*>(out));
    // A second Init of a logger that the builder has already initialised is expected to answer
    // 20001, not 0.
    EXPECT_EQ(20001u, out->Init(L"_no_group", nullptr, L"_no_host", nullptr));

    CLoggerHolder holder;
    // The holder only lends the logger to LogDirect here: release() gives up ownership without
    // deleting it.
    holder.logger.reset(out);
    EXPECT_EQ(0u, LogDirect(&holder, L"dll\\SharedLibrary", L"f", 7, LOG_LEVEL_ERROR, L"to the file"));
    holder.logger.release();
    // Release answering 0 shows that the builder's reference was the only one left.
    EXPECT_EQ(0u, out->Release()); // the builder's reference

    std::string bytes;
    {
        // The file name is the component, an underscore, the host and 000.log; because the host
        // itself starts with an underscore, the name has two.
        std::ifstream file(std::filesystem::path(logFolder + L"\\logging_tests__no_host000.log"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The bytes are read as UTF-16 text; an odd trailing byte is dropped by the integer division.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    // The byte-order mark must be the very first character.
    EXPECT_EQ(0u, text.find(L"\xFEFF"));
    EXPECT_NE(std::wstring::npos, text.find(L" -- (Error)$ [logging_tests.e]$ to the file\r\n"));

    // If Halvex existed before, only the log folder goes; otherwise the whole Halvex tree this
    // test created is removed.
    EXPECT_TRUE(Vornix::removeDirectory((existedBefore ? logFolder : halvex).c_str()));
}

TEST(LoggerHolder, KeepsTheBuiltLoggerAndRegistersTheBridge) {
    // Any handler already registered is taken away, so that the checks below see only what
    // Populate registers.
    Vornix::ILoggingHandler* saved = Vornix::CLogger::RegisteredHandler();
    if (saved != nullptr) {
        Vornix::CLogger::UnregisterHandler(saved);
    }
    {
        auto* logger = new CapturingLogger;
        CDefaultLogBuilder builder(std::make_shared<OneLoggerFactory>(logger));
        CLoggerHolder holder;
        // Populate builds through the builder, keeps the logger, and registers the
        // CVornixLogHandler singleton as the Vornix handler.
        holder.Populate(builder, nullptr, L"_no_group", nullptr, L"_no_host", 0);
        EXPECT_EQ(logger, holder.logger.get());
        EXPECT_EQ(&CVornixLogHandler::Instance(), holder.registeredHandler);
        EXPECT_EQ(&CVornixLogHandler::Instance(), Vornix::CLogger::RegisteredHandler());
        // Release both drops the logger and unregisters the bridge.
        holder.Release();
        EXPECT_EQ(nullptr, holder.logger);
        EXPECT_EQ(nullptr, Vornix::CLogger::RegisteredHandler());
    }
    {
        // If the factory yields no logger, the holder keeps nothing and registers no handler.
        CDefaultLogBuilder builder(std::make_shared<OneLoggerFactory>(nullptr));
        CLoggerHolder holder;
        holder.Populate(builder, nullptr, L"_no_group", nullptr, L"_no_host", 0);
        EXPECT_EQ(nullptr, holder.logger);
        EXPECT_EQ(nullptr, holder.registeredHandler);
        EXPECT_EQ(nullptr, Vornix::CLogger::RegisteredHandler());
    }
    if (saved != nullptr) {
        Vornix::CLogger::RegisterHandler(saved);
    }
}

TEST(LoggerHolder, IsMadeOnceForTheProcess) {
    // The first GetLogger makes the holder. Later calls return that same holder whatever their
    // arguments, and CurrentLoggerHolder returns it too.
    CLoggerHolder* first = GetLogger(nullptr, L"_no_group", nullptr, L"_no_host", 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, GetLogger(L"other", L"other", nullptr, L"other", 1));
    EXPECT_EQ(first, CurrentLoggerHolder());
}

// A capturing logger that notes its destruction, so that a test can count how often it ended.
class EndCountingLogger : public CapturingLogger {
public:
    // ends_ is a reference, so the counter it names must outlive the logger; the fixture's ends_
    // does.
    explicit EndCountingLogger(int& ends) : ends_(ends) {}
    ~EndCountingLogger() override { ++ends_; }

private:
    int& ends_;
};

// Builds a logger into a holder the way the process does, with the bridge put back afterwards.
class LoggerHolderOwnership : public ::testing::Test {
protected:
    // Saves and unregisters the process's handler, because Populate registers the bridge and
    // Release unregisters it.
    void SetUp() override {
        saved_ = Vornix::CLogger::RegisteredHandler();
        if (saved_ != nullptr) {
            Vornix::CLogger::UnregisterHandler(saved_);
        }
    }
    void TearDown() override {
        if (saved_ != nullptr) {
            Vornix::CLogger::RegisterHandler(saved_);
        }
    }

    // How many times the logger built into the holder has ended so far.
    using EndCount = std::function<int()>;

    // Each kind of logger made so that its end can be counted: the trace provider unregisters
    // itself exactly when it is destroyed.
    struct Kind {
        const char* name;
        std::function<CLoggingIf*(EndCount&)> make;
    };
    // Each make sets ended to a reader of its own counter: destructions for the capturing logger,
    // and unregistrations recorded by the fake API for the trace provider.
    std::vector<Kind> Kinds() {
        return {
            {"self-destroying", [this](EndCount& ended) {
                 ended = [this] { return ends_; };
                 return new EndCountingLogger(ends_);
             }},
            {"trace provider", [this](EndCount& ended) {
                 ended = [this] { return static_cast<int>(traceApi_->unregistered.size()); };
                 // The trace logger talks only to the fake trace API, and its properties read the
                 // test registry key.
                 auto* trace = new CETWLogging(traceApi_, internal::ETWAppProperties(registry_.handle()));
                 return trace;
             }},
        };
    }

    // Builds with the product's builder, which takes the reference the holder then owns.
    CLoggingIf* Populate(CLoggerHolder& holder, CLoggingIf* logger) {
        // The builder takes the one reference that the holder then owns. A null return tells the
        // caller that nothing was kept.
        CDefaultLogBuilder builder(std::make_shared<OneLoggerFactory>(logger));
        holder.Populate(builder, nullptr, L"_no_group", nullptr, L"_no_host", 0);
        if (holder.logger == nullptr) {
            return nullptr;
        }
        // Prepare readies the logger before the tests log through it or count its end.
        holder.logger->Prepare();
        return logger;
    }

    int ends_ = 0;
    PelmoraTests::TestRegistryKey registry_;
    std::shared_ptr<PelmoraTests::FakeTraceApi> traceApi_ = std::make_shared<PelmoraTests::FakeTraceApi>();

private:
    Vornix::ILoggingHandler* saved_ = nullptr;
};

// A caller's balanced AddRef and Release leave the holder's logger alive; the holder's own
// release then ends it, once.
TEST_F(LoggerHolderOwnership, ABalancedCallerPairLeavesTheLoggerToTheHolder) {
    // The fixture's counters are shared by both kinds, so each pass resets them at its end.
    for (const Kind& kind : Kinds()) {
        EndCount ended;
        CLoggerHolder holder;
        CLoggingIf* logger = Populate(holder, kind.make(ended));
        ASSERT_NE(nullptr, logger) << kind.name;
        // An AddRef followed by a Release must leave the count where the holder put it.
        logger->AddRef();
        logger->Release();
        EXPECT_EQ(0, ended()) << kind.name;
        // The logger is still alive and logging after the caller's balanced pair.
        EXPECT_EQ(0u, holder.logger->Log(L"f", L"F", 1, LOG_LEVEL_ERROR, L"still usable")) << kind.name;
        holder.Release();
        EXPECT_EQ(1, ended()) << kind.name;
        // A second holder.Release must not end the logger again.
        holder.Release();
        EXPECT_EQ(1, ended()) << kind.name;
        ends_ = 0;
        traceApi_->unregistered.clear();
    }
}

// A caller that still holds a reference when the holder lets go keeps the logger until its
// own release.
TEST_F(LoggerHolderOwnership, AReferenceHeldPastTheHolderEndsTheLoggerAtItsRelease) {
    for (const Kind& kind : Kinds()) {
        EndCount ended;
        CLoggingIf* logger = nullptr;
        {
            CLoggerHolder holder;
            // The holder goes out of scope at the brace while the caller's extra reference is
            // still held.
            logger = Populate(holder, kind.make(ended));
            ASSERT_NE(nullptr, logger) << kind.name;
            logger->AddRef();
        }
        ASSERT_EQ(0, ended()) << kind.name << ": ended while a caller held it";
        EXPECT_TRUE(logger->IsEnabled()) << kind.name;
        // The caller's Release drops the last reference, so the logger ends here, once.
        logger->Release();
        EXPECT_EQ(1, ended()) << kind.name;
        ends_ = 0;
        traceApi_->unregistered.clear();
    }
}

} // namespace

/*
 * Creates the process-wide logger holder exactly once and publishes it through an atomic pointer
 * before its logger is built. Populate builds the logger and, when that works, puts the bridge
 * handler into the utility library's slot. Release undoes both and may run again, because it
 * clears what it has released. A static clean-up object releases the holder at exit, while the
 * holder itself is never deleted.
 */
#include "Logging/CLoggerHolder.h"

#include <atomic>
#include <mutex>

#include "Logging/CDefaultLogBuilder.h"
#include "Logging/CLogger.h"
#include "Logging/CVornixLogHandler.h"
#include "Logging/LogDefaults.h"
#include "Logging/LogMechanisms.h"

namespace ETWLogging {

namespace {
std::atomic<CLoggerHolder*> processHolder{nullptr};
std::once_flag holderCreated;

// Destroyed with the other statics at process exit (or when the DLL is unloaded).
class HolderCleanup {
public:
    ~HolderCleanup() {
        if (CLoggerHolder* holder = processHolder.load()) {
            holder->Release();
        }
    }
};
} // namespace

CLoggerHolder::~CLoggerHolder() {
    Release();
}

void CLoggerHolder::Populate(CLogBuilderIf_ex& builder, const wchar_t* applicationName, const wchar_t* group,
                             HMODULE module, const wchar_t* host, DWORD mechanism) {
    CLoggingIf* built = nullptr;
    // Build is tried only when BuildEx fails; if both fail, logger stays null and no bridge is
    // registered.
    if (!builder.BuildEx(applicationName, group, module, host, mechanism, &built, nullptr) &&
        !builder.Build(group, module, host, mechanism, &built, nullptr)) {
        return;
    }
    logger.reset(built);

    Vornix::ILoggingHandler* bridge = &CVornixLogHandler::Instance();
    if (Vornix::CLogger::RegisterHandler(bridge) == ERROR_SUCCESS) {
        // A different handler this holder had registered before is unregistered only after the
        // bridge is in place.
        Vornix::ILoggingHandler* previous = registeredHandler;
        registeredHandler = bridge;
        if (previous != nullptr && previous != bridge) {
            Vornix::CLogger::UnregisterHandler(previous);
        }
    }
}

void CLoggerHolder::Release() {
    if (registeredHandler != nullptr) {
        Vornix::CLogger::UnregisterHandler(registeredHandler);
        registeredHandler = nullptr;
    }
    logger.reset();
}

CLoggerHolder* GetLogger(const wchar_t* applicationName, const wchar_t* group, HMODULE module,
                         const wchar_t* host, DWORD mechanism) {
    std::call_once(holderCreated, [&] {
        // Constructed on the first call, so at exit its destructor finds the published holder, or
        // nothing when creating it threw.
        static HolderCleanup cleanup;
        // Never freed: statics destroyed after the clean-up may still log (into nothing).
        // Published first, so that messages arriving while the logger is built find it.
        auto* holder = new CLoggerHolder;
        processHolder.store(holder);
        holder->Populate(CDefaultLogBuilder::Instance(), applicationName, group, module, host, mechanism);
    });
    return processHolder.load();
}

CLoggerHolder* CurrentLoggerHolder() noexcept {
    return processHolder.load();
}

} // namespace ETWLogging

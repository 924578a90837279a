/*
 * Keeps one process-wide handler slot and sends every report through it, falling back to the
 * default handler when the slot is empty. RegisterHandler fills the slot only when it is empty,
 * already holds the same handler, or holds the default one. UnregisterHandler empties it only for
 * the handler that is in it. Mistakes in either call are reported too, through the slot or, via
 * ReportTo, to a handler borrowed into the slot for one message.
 */
#include "Logging/CLogger.h"

#include <cstdarg>
#include <cstdint>
#include <string>

#include "Logging/CDefaultLoggingHandler.h"
#include "Logging/LogFormat.h"

namespace Vornix {

namespace {
// Null until the first registration or report; Report puts the default handler here then, and
// RegisterHandler may replace it later.
ILoggingHandler* registeredHandler = nullptr;

const wchar_t* const sourceFile = L"Logging\\internal_logging";
const wchar_t* const registerFunction = L"Vornix::CLogger::RegisterHandler";
const wchar_t* const unregisterFunction = L"Vornix::CLogger::UnregisterHandler";

// The system's message text for an error number.
std::wstring SystemMessage(DWORD error) {
    // If FormatMessageW fails, the buffer keeps its empty initial text and the returned message is
    // empty.
    wchar_t text[1024] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 1024,
                   nullptr);
    return text;
}

// Handlers are printed as the low 32 bits of their address.
unsigned int AddressBits(const ILoggingHandler* handler) {
    // On a 64-bit build the upper half of the address is dropped, to fit the 0x%08X format of the
    // messages.
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(handler));
}

// Makes handler the registered one for the length of one report.
class BorrowedSlot {
public:
    // Saves whatever the slot held, null included, so that the destructor puts back exactly that.
    explicit BorrowedSlot(ILoggingHandler* handler) : saved_(registeredHandler) {
        registeredHandler = handler;
    }
    ~BorrowedSlot() { registeredHandler = saved_; }
    BorrowedSlot(const BorrowedSlot&) = delete;
    BorrowedSlot& operator=(const BorrowedSlot&) = delete;

private:
    ILoggingHandler* saved_;
};
} // namespace

ILoggingHandler* CLogger::RegisteredHandler() {
    return registeredHandler;
}

DWORD CLogger::RegisterHandler(ILoggingHandler* handler) {
    if (handler == nullptr) {
        Report(LOG_TYPE_ERROR, sourceFile, registerFunction, __LINE__, L"%ls: Cannot Register (NULL) handler",
               SystemMessage(ERROR_INVALID_PARAMETER).c_str());
        return ERROR_INVALID_PARAMETER;
    }
    // Replacing the default handler is allowed because Report installs it on its own whenever the
    // slot is empty.
    if (registeredHandler == nullptr || registeredHandler == handler ||
        registeredHandler == &CDefaultLoggingHandler::Instance()) {
        registeredHandler = handler;
        return ERROR_SUCCESS;
    }
    Report(LOG_TYPE_ERROR, sourceFile, registerFunction, __LINE__,
           L"%ls: Registered Logging Handler 0x%08X cannot be replaced with 0x%08X",
           SystemMessage(ERROR_INVALID_STATE).c_str(), AddressBits(registeredHandler), AddressBits(handler));
    return ERROR_INVALID_STATE;
}

DWORD CLogger::UnregisterHandler(ILoggingHandler* handler) {
    if (handler == nullptr) {
        Report(LOG_TYPE_ERROR, sourceFile, unregisterFunction, __LINE__,
               L"%ls: Cannot Unregister (NULL) handler", SystemMessage(ERROR_INVALID_PARAMETER).c_str());
        return ERROR_INVALID_PARAMETER;
    }
    if (registeredHandler == nullptr) {
        // The requester hears about its mistake; the slot stays empty.
        ReportTo(handler, unregisterFunction,
                 L"%ls: Request to Unregister Logging handler 0x%08X, but none are registered",
                 SystemMessage(ERROR_INVALID_STATE).c_str(), AddressBits(handler));
        return ERROR_INVALID_STATE;
    }
    if (registeredHandler == handler) {
        registeredHandler = nullptr;
        return ERROR_SUCCESS;
    }
    const std::wstring text = SystemMessage(ERROR_INVALID_STATE);
    const wchar_t* const mismatch =
        L"%ls: Failed to Unregister Logging handler (requested handler 0x%08X != registered handler 0x%08X)";
    // Both handlers get the same text; the registered one is already in the slot, and the
    // requester borrows the slot for its copy.
    ILoggingHandler* const registered = registeredHandler;
    ReportTo(registered, unregisterFunction, mismatch, text.c_str(), AddressBits(handler),
             AddressBits(registered));
    ReportTo(handler, unregisterFunction, mismatch, text.c_str(), AddressBits(handler),
             AddressBits(registered));
    return ERROR_INVALID_STATE;
}

void CLogger::ReportTo(ILoggingHandler* handler, const wchar_t* function, const wchar_t* format, ...) {
    // While the slot is borrowed, Report sees a non-null handler and does not install the default
    // one.
    BorrowedSlot slot(handler);
    std::wstring message;
    va_list args;
    va_start(args, format);
    const bool formatted = ETWLogging::FormatWhole(message, format, args);
    va_end(args);
    if (formatted) {
        // The finished text goes through %ls so that it is not formatted a second time; the line
        // number given is this one, not the caller's.
        Report(LOG_TYPE_ERROR, sourceFile, function, __LINE__, L"%ls", message.c_str());
    }
}

void CLogger::Report(DWORD type, const wchar_t* file, const wchar_t* function, int line,
                     const wchar_t* format, ...) {
    if (registeredHandler == nullptr) {
        registeredHandler = &CDefaultLoggingHandler::Instance();
    }
    std::wstring message;
    va_list args;
    va_start(args, format);
    const bool formatted = ETWLogging::FormatWhole(message, format, args);
    va_end(args);
    if (!formatted) {
        // A formatting failure still produces a message, always at error level whatever type was
        // asked for.
        registeredHandler->HandleMessage(LOG_TYPE_ERROR, file, function, line,
                                         L"General memory-allocation failure in Vornix logger.");
        return;
    }
    registeredHandler->HandleMessage(type, file, function, line, message.c_str());
}

} // namespace Vornix

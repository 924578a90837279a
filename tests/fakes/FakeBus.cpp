// A fake bus library, built once per variant. Every variant records its calls (CallRecorder)
// and otherwise succeeds, except where its compile definitions say:
//   FAKE_BUS_WITHOUT_VERSION_NUM  the export GetVersionNum is missing
//   FAKE_BUS_NULL_OBJECT=1        CreateObject returns null
//   FAKE_BUS_ACQUIRE_STATUS=s     acquireHandle returns s (and no handle)
//   FAKE_BUS_NULL_HANDLE=1        acquireHandle succeeds with a null handle
//   FAKE_BUS_PUBLISH_STATUS=s     publish returns s
//   FAKE_BUS_NULL_PUBLISH=1       the table's publish entry is null
//   FAKE_BUS_THROW_FROM=entry     that entry (CreateObject or one of the table's) throws a
//                                 FakeBusFault instead of answering
// It never calls back.

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "CallRecorder.h"
#include "businterface/BusLibraryInterface.h"

using namespace Corvane;

#ifndef FAKE_BUS_ACQUIRE_STATUS
// Each setting falls back to success or 0, so a variant without definitions answers normally.
#define FAKE_BUS_ACQUIRE_STATUS MODULE_STATUS_SUCCESS
#endif
#ifndef FAKE_BUS_PUBLISH_STATUS
#define FAKE_BUS_PUBLISH_STATUS MODULE_STATUS_SUCCESS
#endif
#ifndef FAKE_BUS_NULL_OBJECT
#define FAKE_BUS_NULL_OBJECT 0
#endif
#ifndef FAKE_BUS_NULL_HANDLE
#define FAKE_BUS_NULL_HANDLE 0
#endif
#ifndef FAKE_BUS_NULL_PUBLISH
#define FAKE_BUS_NULL_PUBLISH 0
#endif

// Exports the entries with C names, so they are found by their plain names.
#define FAKE_BUS_EXPORT extern "C" __declspec(dllexport)

namespace {

#ifdef FAKE_BUS_THROW_FROM
#define FAKE_BUS_TEXT(entry) #entry
// Two-level stringizing expands the macro before quoting it, so FAKE_BUS_THROW_FROM=publish yields
// "publish".
#define FAKE_BUS_TEXT_OF(entry) FAKE_BUS_TEXT(entry)
constexpr const char* throwingEntry = FAKE_BUS_TEXT_OF(FAKE_BUS_THROW_FROM);
#else
constexpr const char* throwingEntry = "";
#endif

// Its type, its destructor and its storage are this library's: a host that destroys it after
// unloading the library runs code that is gone.
class FakeBusFault : public std::runtime_error {
public:
    explicit FakeBusFault(const char* entry)
        : std::runtime_error(std::string("fake bus fault in ") + entry) {}
    // Recording faultDestroyed lets a test see when the host destroyed the exception compared with
    // the unloaded record.
    ~FakeBusFault() override { CallRecorder::record(RecordedCall("faultDestroyed")); }
};

// Runs when the library is unloaded (or the process ends with it loaded).
struct UnloadRecord {
    ~UnloadRecord() {
        // Only variants built with FAKE_BUS_THROW_FROM record the unload.
        if (*throwingEntry != '\0') {
            CallRecorder::record(RecordedCall("unloaded"));
        }
    }
} unloadRecord;

// The chosen entry records that it threw, in place of its result.
void throwIfChosen(const char* entry) {
    // The throw comes before any result is recorded, so the threw record stands in place of the
    // entry's usual call.
    if (std::strcmp(entry, throwingEntry) == 0) {
        CallRecorder::record(RecordedCall(entry).number("threw", 1));
        throw FakeBusFault(entry);
    }
}

// Only its address is used, as the non-null handle acquireHandle gives out.
int connection;
// Atomic so subscriptions from several threads get distinct ids. Pre-increment from 0 makes the
// first id 1.
std::atomic<BusSubscriptionId> lastSubscriptionId{0};

std::size_t headerSize(const MessageHeader* header) {
    // Any version other than 2 is recorded with the version-1 header size.
    return header->version == MESSAGE_HEADER_VERSION_2 ? MESSAGE_HEADER_V2_SIZE : MESSAGE_HEADER_V1_SIZE;
}

RecordedCall& withMessage(RecordedCall& call, const MessageHeader* header, const wchar_t* name,
                          const wchar_t* alias, const wchar_t* payload) {
    // A null header records no header bytes, though the texts are still recorded.
    if (header != nullptr) {
        call.bytes("header", header, headerSize(header));
    }
    return call.text("name", name).text("alias", alias).text("payload", payload);
}

template <typename Result> Result recorded(RecordedCall& call, Result result) {
    // Adds the result to the call, records it, and returns the result unchanged.
    CallRecorder::record(call.number("result", result));
    return result;
}

MODULE_STATUS acquireHandle(BusHandle* handle) {
    throwIfChosen("acquireHandle");
    const MODULE_STATUS status = FAKE_BUS_ACQUIRE_STATUS;
    // The handle is written only on success with a non-null out pointer.
    if (status == MODULE_STATUS_SUCCESS && handle != nullptr) {
        *handle = FAKE_BUS_NULL_HANDLE ? nullptr : &connection;
    }
    RecordedCall call("acquireHandle");
    // The recorded handle is the one written, or nullptr when none was written.
    call.pointer("handle", handle != nullptr && status == MODULE_STATUS_SUCCESS ? *handle : nullptr);
    return recorded(call, status);
}

MODULE_STATUS releaseHandle(BusHandle handle) {
    throwIfChosen("releaseHandle");
    RecordedCall call("releaseHandle");
    return recorded(call.pointer("handle", handle), MODULE_STATUS_SUCCESS);
}

MODULE_STATUS publish(BusHandle handle, MessageHeader* header, const wchar_t* name, const wchar_t* alias,
                      const wchar_t* payload) {
    throwIfChosen("publish");
    RecordedCall call("publish");
    withMessage(call.pointer("handle", handle), header, name, alias, payload);
    // The cast lets the compile definition be a plain integer.
    return recorded(call, static_cast<MODULE_STATUS>(FAKE_BUS_PUBLISH_STATUS));
}

MODULE_STATUS request(BusHandle handle, std::uint64_t requestIndex, void* context, BusReplyCallback callback,
                      MessageHeader* header, const wchar_t* name, const wchar_t* alias,
                      const wchar_t* payload, std::uint64_t timeLimit) {
    throwIfChosen("request");
    RecordedCall call("request");
    call.pointer("handle", handle).number("requestIndex", requestIndex).pointer("context", context);
    call.pointer("callback", reinterpret_cast<const void*>(callback));
    withMessage(call, header, name, alias, payload).number("timeLimit", timeLimit);
    return recorded(call, MODULE_STATUS_SUCCESS);
}

// Shared start of subscribe and subscribeFilter. It passes its own entry name to throwIfChosen, so
// either entry can be made to throw.
RecordedCall subscription(const char* entry, BusHandle handle, void* context, BusMessageCallback callback) {
    throwIfChosen(entry);
    RecordedCall call(entry);
    call.pointer("handle", handle).pointer("context", context);
    call.pointer("callback", reinterpret_cast<const void*>(callback));
    return call;
}

BusSubscriptionId subscribe(BusHandle handle, void* context, BusMessageCallback callback,
                            const wchar_t* name) {
    RecordedCall call = subscription("subscribe", handle, context, callback);
    return recorded(call.text("messageName", name), ++lastSubscriptionId);
}

BusSubscriptionId subscribeFilter(BusHandle handle, void* context, BusMessageCallback callback,
                                  const wchar_t* pattern) {
    RecordedCall call = subscription("subscribeFilter", handle, context, callback);
    return recorded(call.text("pattern", pattern), ++lastSubscriptionId);
}

MODULE_STATUS unsubscribe(BusHandle handle, BusSubscriptionId id) {
    throwIfChosen("unsubscribe");
    RecordedCall call("unsubscribe");
    return recorded(call.pointer("handle", handle).number("id", id), MODULE_STATUS_SUCCESS);
}

MODULE_STATUS cancelReplies(BusHandle handle, BusReplyCallback callback) {
    throwIfChosen("cancelReplies");
    RecordedCall call("cancelReplies");
    call.pointer("handle", handle).pointer("callback", reinterpret_cast<const void*>(callback));
    return recorded(call, MODULE_STATUS_SUCCESS);
}

// The initialization is positional, so the order must follow BusFunctions' members. The
// null-publish variant leaves that slot null.
BusFunctions functions{acquireHandle, releaseHandle,   FAKE_BUS_NULL_PUBLISH ? nullptr : publish, request,
                       subscribe,     subscribeFilter, unsubscribe,                               cancelReplies};
} // namespace

FAKE_BUS_EXPORT BusFunctions* CreateObject(std::uint32_t version) {
    throwIfChosen("CreateObject");
    // Only the exact BUS_FUNCTIONS_VERSION gets the table; any other version gets null, which is
    // recorded too.
    BusFunctions* result = !FAKE_BUS_NULL_OBJECT && version == BUS_FUNCTIONS_VERSION ? &functions : nullptr;
    CallRecorder::record(RecordedCall("CreateObject").number("version", version).pointer("result", result));
    return result;
}

FAKE_BUS_EXPORT void ReleaseObject(BusFunctions* object) {
    // The table is static, so releasing only records the call.
    CallRecorder::record(RecordedCall("ReleaseObject").pointer("functions", object));
}

FAKE_BUS_EXPORT const wchar_t* GetVersionStr() {
    // A string literal has static storage, so the returned pointer stays valid while the library
    // is loaded.
    const wchar_t* result = L"1.0.0.0";
    CallRecorder::record(RecordedCall("GetVersionStr").text("result", result));
    return result;
}

#ifndef FAKE_BUS_WITHOUT_VERSION_NUM
FAKE_BUS_EXPORT std::uint32_t GetVersionNum() {
    // Reports the same version that CreateObject accepts.
    CallRecorder::record(RecordedCall("GetVersionNum").number("result", BUS_FUNCTIONS_VERSION));
    return BUS_FUNCTIONS_VERSION;
}
#endif

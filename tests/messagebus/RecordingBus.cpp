/*
 * Fakes the bus library for tests: each of the eight table entries, and createObject, appends a
 * Call describing its arguments to the single RecordingBus instance and then returns its own
 * answer. A Call is started by Call::of and then copied with message or subscription fields added
 * through withMessage and withSubscription. Tests compare Calls field by field with operator==,
 * and gtest prints them through PrintTo. Tests steer the fake through public fields of instance():
 * throwFrom makes a named entry throw once it has been recorded, offersTable and nullEntry shape
 * the table createObject hands out, and acquireStatus, acquiredHandle and releaseStatus set the
 * results of acquire and release.
 */
#include "RecordingBus.h"

#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

namespace PelmoraTests {

using namespace Corvane;
using Call = RecordingBus::Call;

namespace {

// The call is pushed before the throw check, so an entry that throws still appears in calls. The
// comparison is std::string against const char*, so it matches the entry's text, such as
// "publish", not a pointer.
void record(const Call& call) {
    RecordingBus::instance().calls.push_back(call);
    const char* throwFrom = RecordingBus::instance().throwFrom;
    if (throwFrom != nullptr && call.entry == throwFrom) {
        throw std::runtime_error("bus fault in " + call.entry);
    }
}

// The configured handle is written whatever acquireStatus holds, so a caller receives
// acquiredHandle even alongside a failure status.
MODULE_STATUS acquireHandle(BusHandle* handle) {
    record(Call::of("acquireHandle", nullptr));
    const RecordingBus& bus = RecordingBus::instance();
    *handle = bus.acquiredHandle;
    return bus.acquireStatus;
}

MODULE_STATUS releaseHandle(BusHandle handle) {
    record(Call::of("releaseHandle", handle));
    return RecordingBus::instance().releaseStatus;
}

MODULE_STATUS publish(BusHandle handle, MessageHeader* header, const wchar_t* name, const wchar_t* alias,
                      const wchar_t* payload) {
    record(Call::of("publish", handle).withMessage(header, name, alias, payload));
    return MODULE_STATUS_PARTIAL_SUCCESS;
}

MODULE_STATUS request(BusHandle handle, std::uint64_t index, void* context, BusReplyCallback callback,
                      MessageHeader* header, const wchar_t* name, const wchar_t* alias,
                      const wchar_t* payload, std::uint64_t timeLimit) {
    // Assigning the wide strings to the Call's std::wstring fields copies their text, so the
    // record outlives the caller's buffers.
    Call call = Call::of("request", handle).withMessage(header, name, alias, payload);
    call.index = index;
    call.context = context;
    call.replyCallback = callback;
    call.timeLimit = timeLimit;
    record(call);
    return MODULE_STATUS_NO_SUBSCRIBERS;
}

BusSubscriptionId subscribe(BusHandle handle, void* context, BusMessageCallback callback,
                            const wchar_t* name) {
    record(Call::of("subscribe", handle).withSubscription(context, callback, name));
    // Subscribe answers 7 and subscribeFilter answers 8, so a caller that returns the wrong one of
    // the two ids is caught.
    return 7;
}

BusSubscriptionId subscribeFilter(BusHandle handle, void* context, BusMessageCallback callback,
                                  const wchar_t* pattern) {
    record(Call::of("subscribeFilter", handle).withSubscription(context, callback, pattern));
    return 8;
}

MODULE_STATUS unsubscribe(BusHandle handle, BusSubscriptionId id) {
    Call call = Call::of("unsubscribe", handle);
    call.id = id;
    record(call);
    return MODULE_STATUS_NOT_FOUND;
}

MODULE_STATUS cancelReplies(BusHandle handle, BusReplyCallback callback) {
    Call call = Call::of("cancelReplies", handle);
    call.replyCallback = callback;
    record(call);
    return MODULE_STATUS_INVALID_STATE;
}

// The initialiser order must match the field order of BusFunctions, and nullEntry indexes this
// order: 0 is acquireHandle and 7 is cancelReplies.
BusFunctions recordingTable = {acquireHandle, releaseHandle,   publish,     request,
                               subscribe,     subscribeFilter, unsubscribe, cancelReplies};

} // namespace

const BusHandle RecordingBus::defaultHandle = reinterpret_cast<BusHandle>(0x4B1D);

Call Call::of(const char* entry, BusHandle handle) {
    Call call;
    call.entry = entry;
    call.handle = handle;
    return call;
}

Call Call::withMessage(const MessageHeader* messageHeader, const wchar_t* messageName,
                       const wchar_t* messageAlias, const wchar_t* messagePayload) const {
    // Works on a copy of *this and leaves the original untouched, so calls can chain from
    // Call::of.
    Call call = *this;
    call.header = messageHeader;
    call.name = messageName;
    call.alias = messageAlias;
    call.payload = messagePayload;
    return call;
}

Call Call::withSubscription(void* handler, BusMessageCallback callback, const wchar_t* text) const {
    Call call = *this;
    call.context = handler;
    call.messageCallback = callback;
    // Both a subscription name and a filter pattern land in the name field, the same field a
    // message name uses.
    call.name = text;
    return call;
}

// Header and callback pointers compare by address, while name, alias and payload compare by text.
bool Call::operator==(const Call& other) const {
    return entry == other.entry && handle == other.handle && index == other.index &&
           context == other.context && replyCallback == other.replyCallback &&
           messageCallback == other.messageCallback && header == other.header && name == other.name &&
           alias == other.alias && payload == other.payload && timeLimit == other.timeLimit && id == other.id;
}

RecordingBus& RecordingBus::instance() {
    // The function-local static is built on the first call, and every entry and every test shares
    // it; reset only reassigns its fields.
    static RecordingBus bus;
    return bus;
}

void RecordingBus::reset() {
    *this = RecordingBus();
}

BusFunctions* RecordingBus::table() {
    return &recordingTable;
}

BusFunctions* RecordingBus::createObject(std::uint32_t version) {
    RecordingBus& bus = instance();
    // The version is recorded in index before offersTable is checked, so a refused request still
    // leaves its call.
    Call call = Call::of("CreateObject", nullptr);
    call.index = version;
    record(call);
    if (!bus.offersTable) {
        return nullptr;
    }
    // The table is copied into offered, so zeroing an entry never touches recordingTable, which
    // table() returns.
    bus.offered = recordingTable;
    // For example, nullEntry 2 zeroes sizeof(void*) bytes at offset 2 * sizeof(void*), which is
    // the publish slot.
    if (bus.nullEntry >= 0) {
        // Eight pointers without padding, in entry order.
        std::memset(reinterpret_cast<char*>(&bus.offered) + bus.nullEntry * sizeof(void*), 0, sizeof(void*));
    }
    // This points into the singleton. A later reset assigns a default-built RecordingBus over it,
    // so a pointer handed out earlier then sees an all-null table.
    return &bus.offered;
}

// The callback pointers are left out of the printout; PrintToString quotes the wide strings.
void PrintTo(const Call& call, std::ostream* out) {
    *out << call.entry << '(' << call.handle << ", index " << call.index << ", context " << call.context
         << ", header " << call.header << ", " << testing::PrintToString(call.name) << ", "
         << testing::PrintToString(call.alias) << ", " << testing::PrintToString(call.payload) << ", limit "
         << call.timeLimit << ", id " << call.id << ')';
}

} // namespace PelmoraTests

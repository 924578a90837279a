/*
 * Checks the shim that forwards each bus operation to one entry of a function table together with
 * a fixed handle, and the two static callbacks through which deliveries and answers come back.
 * Operations run against the recording bus's table or against a copy with one entry broken. Each
 * case compares the returned status, the recorded calls and the captured log. Delivery tests hand
 * the callbacks raw header blocks cut to the version-1 or version-2 size and check what the
 * handler or reply function receives. Each shim's destructor adds a cancelReplies call, which the
 * expected call lists include.
 */
#include "messagebus/MessageBusShimImpl.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logging/LogLevels.h"
#include "RecordingBus.h"
#include "status/ModuleException.h"
#include "support/CapturingLogger.h"
#include "support/LogLine.h"

namespace {

using namespace Corvane;
using PelmoraTests::LogLine;
using PelmoraTests::RecordingBus;
using Call = RecordingBus::Call;

// Every shim in these tests is built on this handle, so each expected call carries it.
const BusHandle busHandle = RecordingBus::defaultHandle;

// Every shim's destructor makes this call, so each expected list in the operation test ends with
// it.
Call cancelReplies() {
    Call call = Call::of("cancelReplies", busHandle);
    call.replyCallback = MessageBusShimImpl::onBusReply;
    return call;
}

// A header as the library hands it over: version 1 is only 100 bytes long.
std::vector<std::uint8_t> receivedHeader(std::uint16_t version, std::uint32_t sessionId) {
    // Starts from the default header and marks a few fields, so the tests can see that those
    // fields survive into the delivered message.
    MessageHeader header = defaultMessageHeader;
    header.kind = 7;
    header.totalSize = 300;
    header.flags = 1u << MESSAGE_FLAG_COPY_SENT;
    header.version = version;
    header.busArea[0] = 0xAB;
    header.replyData[7] = 0xCD;
    header.extension.sessionId = sessionId;
    // The copy stops at the version's size, so a version-1 block ends before the session extension
    // set just above.
    const std::size_t size =
        version == MESSAGE_HEADER_VERSION_1 ? MESSAGE_HEADER_V1_SIZE : MESSAGE_HEADER_V2_SIZE;
    std::vector<std::uint8_t> block(size);
    std::memcpy(block.data(), &header, size);
    return block;
}

// Lets a raw block be passed where the callbacks take a header pointer.
const MessageHeader* asHeader(const std::vector<std::uint8_t>& block) {
    return reinterpret_cast<const MessageHeader*>(block.data());
}

class MessageBusShimImplTest : public testing::Test {
protected:
    PelmoraTests::CapturingLogger& log = PelmoraTests::InstallCapturingLogger();
    RecordingBus& bus = RecordingBus::instance();
    // The shared recording bus's table; cases that break an entry work on a copy of it.
    BusFunctions* const busTable = bus.table();
    const std::shared_ptr<Message> message =
        Message::create(L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", L"{}");

    // Reset before every test, since the bus instance and its recorded calls are shared by all
    // tests.
    void SetUp() override { bus.reset(); }
};

TEST_F(MessageBusShimImplTest, RefusesANullHandleOrFunctionTable) {
    // A table with a single null entry must be refused just as a null table is.
    BusFunctions withoutPublish = *busTable;
    withoutPublish.publish = nullptr;
    struct Case {
        BusHandle handle;
        BusFunctions* functions;
        std::string error;
        std::wstring line;
    };
    // With both arguments null, the handle is the one reported, so the handle is checked first.
    const Case cases[] = {
        {nullptr, busTable, "Invalid message bus handle",
         L"Invalid message bus handle. Throwing ModuleException."},
        {busHandle, nullptr, "Invalid message bus functions object",
         L"Invalid message bus functions object. Throwing ModuleException."},
        {nullptr, nullptr, "Invalid message bus handle",
         L"Invalid message bus handle. Throwing ModuleException."},
        {busHandle, &withoutPublish, "Invalid message bus functions object",
         L"Invalid message bus functions object. Throwing ModuleException."},
    };
    for (const Case& refused : cases) {
        // Cleared per case, so each case is checked for exactly one error line from the
        // constructor.
        log.clear();
        try {
            MessageBusShimImpl shim(refused.handle, refused.functions);
            ADD_FAILURE() << "no exception for " << refused.error;
        } catch (const ModuleException& error) {
            EXPECT_EQ(refused.error, error.what());
        }
        const std::vector<LogLine> expected = {{ETWLogging::LOG_LEVEL_ERROR, L"MessageBusShimImpl",
                                                L"Corvane::MessageBusShimImpl::MessageBusShimImpl",
                                                refused.line}};
        EXPECT_EQ(expected, logLinesOf(log));
    }
    // Nothing is called on the bus while the shim refuses its arguments.
    EXPECT_TRUE(bus.calls.empty());
}

TEST_F(MessageBusShimImplTest, EachOperationCallsItsTableEntryAndTheDestructorWithdrawsReplies) {
    ReplyFunction replies;
    MessageHandler handler;
    const MessageHeader* header = &message->getHeader();
    const Call published = Call::of("publish", busHandle)
                               .withMessage(header, L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", L"{}");
    // The request case copies the published call and adds the index, the reply context, the
    // onBusReply callback and the 5000 ms limit.
    Call requested = published;
    requested.entry = "request";
    requested.index = 41;
    requested.context = &replies;
    requested.replyCallback = MessageBusShimImpl::onBusReply;
    requested.timeLimit = 5000;
    const auto onBusMessage = MessageBusShimImpl::onBusMessage;
    Call unsubscribed = Call::of("unsubscribe", busHandle);
    unsubscribed.id = 7;

    struct Case {
        const char* what;
        std::function<std::uint64_t(MessageBusShim&)> operation;
        std::uint64_t result;
        std::vector<Call> calls;
    };
    // Each result is the recording bus's reply, passed back unchanged; 7 and 8 are the
    // subscription ids it returns. A null message is refused with MODULE_STATUS_INVALID_PARAMETER
    // before any call.
    const Case cases[] = {
        {"publish",
         [&](MessageBusShim& shim) { return shim.publish(message); },
         MODULE_STATUS_PARTIAL_SUCCESS,
         {published}},
        {"request",
         [&](MessageBusShim& shim) { return shim.request(message, 41, &replies, 5000); },
         MODULE_STATUS_NO_SUBSCRIBERS,
         {requested}},
        {"cancelReplies",
         [](MessageBusShim& shim) { return shim.cancelReplies(); },
         MODULE_STATUS_INVALID_STATE,
         {cancelReplies()}},
        {"subscribe",
         [&](MessageBusShim& shim) { return shim.subscribe(L"Analytics.v1.AddRecord", &handler); },
         7,
         {Call::of("subscribe", busHandle)
              .withSubscription(&handler, onBusMessage, L"Analytics.v1.AddRecord")}},
        {"subscribeFilter",
         [&](MessageBusShim& shim) { return shim.subscribeFilter(L"Analytics.*", &handler); },
         8,
         {Call::of("subscribeFilter", busHandle).withSubscription(&handler, onBusMessage, L"Analytics.*")}},
        {"unsubscribe",
         [](MessageBusShim& shim) { return shim.unsubscribe(7); },
         MODULE_STATUS_NOT_FOUND,
         {unsubscribed}},
        {"publish without a message",
         [](MessageBusShim& shim) { return shim.publish(nullptr); },
         MODULE_STATUS_INVALID_PARAMETER,
         {}},
        {"request without a message",
         [&](MessageBusShim& shim) { return shim.request(nullptr, 41, &replies, 5000); },
         MODULE_STATUS_INVALID_PARAMETER,
         {}},
    };
    // A fresh shim per case, destroyed before the check, so the destructor's cancelReplies always
    // ends the recorded list, even after a refused null message.
    for (const Case& operation : cases) {
        bus.calls.clear();
        {
            MessageBusShimImpl shim(busHandle, busTable);
            EXPECT_EQ(operation.result, operation.operation(shim)) << operation.what;
        }
        std::vector<Call> expected = operation.calls;
        expected.push_back(cancelReplies());
        EXPECT_EQ(expected, bus.calls) << operation.what;
    }
    // None of these paths logs anything.
    EXPECT_TRUE(log.entries().empty());
}

// Put into any entry of a table; the library's own exceptions are of its own types.
constexpr auto throwingStandard = [](auto...) -> MODULE_STATUS { throw std::runtime_error("bus fault"); };
// Throws an int, not a std::exception, to reach the catch-all that logs the unexpected-exception
// text. Both lambdas are captureless generic lambdas, so each converts to a function pointer of
// whatever type the entry it is assigned to has.
constexpr auto throwingOther = [](auto...) -> MODULE_STATUS { throw 7; };

TEST_F(MessageBusShimImplTest, WhatAnEntryThrowsIsCaughtAtTheCallAndLogged) {
    ReplyFunction replies;
    MessageHandler handler;
    const std::wstring standardText =
        L"Call into the message bus library failed. Caught exception - what: bus fault.";
    const std::wstring otherText = L"Call into the message bus library failed. Caught unexpected exception.";
    struct Case {
        const char* what;
        void (*breakEntry)(BusFunctions& table);
        std::function<std::uint64_t(MessageBusShim&)> operation;
        std::uint64_t result;
        const wchar_t* function;
        // Bound to standardText or otherText, which outlive the loop.
        const std::wstring& text;
    };
    // A throw becomes MODULE_STATUS_UNKNOWN_EXCEPTION, except in the two subscribe calls, which
    // return 0 in place of an id.
    const Case cases[] = {
        {"publish", [](BusFunctions& table) { table.publish = throwingStandard; },
         [&](MessageBusShim& shim) { return shim.publish(message); }, MODULE_STATUS_UNKNOWN_EXCEPTION,
         L"Corvane::MessageBusShimImpl::publish", standardText},
        {"publish, no standard exception", [](BusFunctions& table) { table.publish = throwingOther; },
         [&](MessageBusShim& shim) { return shim.publish(message); }, MODULE_STATUS_UNKNOWN_EXCEPTION,
         L"Corvane::MessageBusShimImpl::publish", otherText},
        {"request", [](BusFunctions& table) { table.request = throwingStandard; },
         [&](MessageBusShim& shim) { return shim.request(message, 41, &replies, 5000); },
         MODULE_STATUS_UNKNOWN_EXCEPTION, L"Corvane::MessageBusShimImpl::request", standardText},
        {"cancelReplies", [](BusFunctions& table) { table.cancelReplies = throwingStandard; },
         [](MessageBusShim& shim) { return shim.cancelReplies(); }, MODULE_STATUS_UNKNOWN_EXCEPTION,
         L"Corvane::MessageBusShimImpl::cancelReplies", standardText},
        {"subscribe", [](BusFunctions& table) { table.subscribe = throwingStandard; },
         [&](MessageBusShim& shim) { return shim.subscribe(L"Analytics.v1.AddRecord", &handler); }, 0,
         L"Corvane::MessageBusShimImpl::subscribe", standardText},
        {"subscribeFilter", [](BusFunctions& table) { table.subscribeFilter = throwingOther; },
         [&](MessageBusShim& shim) { return shim.subscribeFilter(L"Analytics.*", &handler); }, 0,
         L"Corvane::MessageBusShimImpl::subscribeFilter", otherText},
        {"unsubscribe", [](BusFunctions& table) { table.unsubscribe = throwingStandard; },
         [](MessageBusShim& shim) { return shim.unsubscribe(7); }, MODULE_STATUS_UNKNOWN_EXCEPTION,
         L"Corvane::MessageBusShimImpl::unsubscribe", standardText},
    };
    for (const Case& operation : cases) {
        // A copy per case, so breaking one entry never touches the shared table.
        BusFunctions table = *busTable;
        operation.breakEntry(table);
        log.clear();
        // The destructor calls cancelReplies too: one that throws must not leave it either.
        MessageBusShimImpl shim(busHandle, &table);
        EXPECT_EQ(operation.result, operation.operation(shim)) << operation.what;
        const std::vector<LogLine> expected = {
            {ETWLogging::LOG_LEVEL_ERROR, L"MessageBusShimImpl", operation.function, operation.text}};
        // Checked while the shim is still alive, so only the operation's own line is counted,
        // logged under the shim method that made the call.
        EXPECT_EQ(expected, logLinesOf(log)) << operation.what;
    }
}

TEST_F(MessageBusShimImplTest, ADeliveryReachesTheHandlerWithAVersion2Header) {
    struct Case {
        std::uint16_t version;
        std::uint32_t sessionId;
        std::uint32_t totalSize;
    };
    // A version-1 header grows by the 8-byte session extension, with session 0.
    const Case cases[] = {{MESSAGE_HEADER_VERSION_1, 0, 308}, {MESSAGE_HEADER_VERSION_2, 5, 300}};
    for (const Case& delivery : cases) {
        std::shared_ptr<Message> received;
        // The handler keeps the message it is given and returns a status the test can recognise as
        // its own.
        MessageHandler handler = [&](std::shared_ptr<Message> message) {
            received = message;
            return MODULE_STATUS_PARTIAL_SUCCESS;
        };
        // Every block is built with session 5, so the version-1 case's session of 0 can only come
        // from the extension lying outside the block.
        const auto block = receivedHeader(delivery.version, 5);
        EXPECT_EQ(MODULE_STATUS_PARTIAL_SUCCESS,
                  MessageBusShimImpl::onBusMessage(&handler, asHeader(block), L"Name", L"Alias", L"Payload"));
        ASSERT_NE(nullptr, received) << "version " << delivery.version;
        EXPECT_EQ(L"Name", received->getName());
        EXPECT_EQ(L"Alias", received->getAlias());
        EXPECT_EQ(L"Payload", received->getPayload());
        const MessageHeader& header = received->getHeader();
        EXPECT_EQ(MESSAGE_HEADER_VERSION_2, header.version);
        ASSERT_NE(nullptr, header.getSessionExtension());
        EXPECT_EQ(delivery.sessionId, header.getSessionExtension()->sessionId);
        EXPECT_EQ(delivery.totalSize, header.totalSize);
        // The fields marked in receivedHeader are carried over from the block unchanged.
        EXPECT_EQ(7, header.kind);
        EXPECT_TRUE(header.testFlag(MESSAGE_FLAG_COPY_SENT));
        EXPECT_EQ(0xAB, header.busArea[0]);
        EXPECT_EQ(0xCD, header.replyData[7]);
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(MessageBusShimImplTest, ADeliveryWithNullTextsGivesEmptyTextsAndTheDefaultHeader) {
    std::shared_ptr<Message> received;
    MessageHandler handler = [&](std::shared_ptr<Message> message) {
        received = message;
        return MODULE_STATUS_SUCCESS;
    };
    // onBusMessage returns the handler's own status; the header is then compared byte for byte
    // with defaultMessageHeader.
    EXPECT_EQ(MODULE_STATUS_SUCCESS,
              MessageBusShimImpl::onBusMessage(&handler, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, received);
    EXPECT_EQ(L"", received->getName() + received->getAlias() + received->getPayload());
    EXPECT_EQ(0, std::memcmp(&defaultMessageHeader, &received->getHeader(), sizeof(MessageHeader)));
}

TEST_F(MessageBusShimImplTest, NothingAHandlerThrowsReachesTheLibrary) {
    MessageHandler throwing = [](std::shared_ptr<Message>) -> MODULE_STATUS {
        throw std::runtime_error("handler");
    };
    // An empty handler ends in the same status as a throwing one, while a missing context is
    // refused as an invalid parameter.
    MessageHandler empty;
    struct Case {
        const char* what;
        MessageHandler* context;
        MODULE_STATUS status;
    };
    const Case cases[] = {
        {"throwing handler", &throwing, MODULE_STATUS_UNKNOWN_EXCEPTION},
        {"empty handler", &empty, MODULE_STATUS_UNKNOWN_EXCEPTION},
        {"no context", nullptr, MODULE_STATUS_INVALID_PARAMETER},
    };
    const auto block = receivedHeader(MESSAGE_HEADER_VERSION_1, 0);
    for (const Case& delivery : cases) {
        // Every case delivers the same version-1 block with valid texts, so only the context
        // differs.
        EXPECT_EQ(delivery.status, MessageBusShimImpl::onBusMessage(delivery.context, asHeader(block),
                                                                    L"Name", L"Alias", L"Payload"))
            << delivery.what;
    }
    // The callbacks report these failures only through their status; nothing is logged.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(MessageBusShimImplTest, AnAnswerReachesTheReplyFunctionWithItsIndexAndStatus) {
    struct Case {
        MODULE_STATUS status;
        bool withMessage;
    };
    // Only a successful answer carries a message.
    const Case cases[] = {
        {MODULE_STATUS_SUCCESS, true}, {MODULE_STATUS_TIMEOUT, false}, {MODULE_STATUS_UNSUCCESSFUL, false}};
    for (const Case& answer : cases) {
        std::uint64_t index = 0;
        std::shared_ptr<Message> received;
        // Starts at a status none of the cases uses, so a reply function that was never called
        // cannot pass.
        MODULE_STATUS passedStatus = MODULE_STATUS_INVALID_STATE;
        ReplyFunction replies = [&](std::uint64_t requestIndex, const std::shared_ptr<Message>& message,
                                    MODULE_STATUS status) {
            index = requestIndex;
            received = message;
            passedStatus = status;
            // onBusReply returns whatever the reply function returns.
            return MODULE_STATUS_PARTIAL_SUCCESS;
        };
        const auto block = receivedHeader(MESSAGE_HEADER_VERSION_1, 0);
        EXPECT_EQ(MODULE_STATUS_PARTIAL_SUCCESS,
                  MessageBusShimImpl::onBusReply(&replies, 41, asHeader(block), L"Name", L"Alias", L"Payload",
                                                 answer.status));
        EXPECT_EQ(41u, index);
        EXPECT_EQ(answer.status, passedStatus);
        ASSERT_EQ(answer.withMessage, received != nullptr) << moduleStatusName(answer.status);
        if (received) {
            EXPECT_EQ(L"Payload", received->getPayload());
            // Even an answer built from a version-1 block arrives with a version-2 header and
            // session 0.
            EXPECT_EQ(MESSAGE_HEADER_VERSION_2, received->getHeader().version);
            EXPECT_EQ(0u, received->getHeader().getSessionExtension()->sessionId);
        }
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(MessageBusShimImplTest, AnAnswerWithoutContextOrWithAThrowingReplyFunctionIsRefused) {
    ReplyFunction throwing = [](std::uint64_t, const std::shared_ptr<Message>&,
                                MODULE_STATUS) -> MODULE_STATUS { throw std::runtime_error("reply"); };
    struct Case {
        ReplyFunction* context;
        MODULE_STATUS status;
        MODULE_STATUS result;
    };
    // A null context is refused whatever status the answer has; a throwing reply function yields
    // MODULE_STATUS_UNKNOWN_EXCEPTION.
    const Case cases[] = {
        {nullptr, MODULE_STATUS_SUCCESS, MODULE_STATUS_INVALID_PARAMETER},
        {nullptr, MODULE_STATUS_TIMEOUT, MODULE_STATUS_INVALID_PARAMETER},
        {&throwing, MODULE_STATUS_SUCCESS, MODULE_STATUS_UNKNOWN_EXCEPTION},
    };
    // A version-2 block, unlike the other answer test, so both block sizes reach onBusReply.
    const auto block = receivedHeader(MESSAGE_HEADER_VERSION_2, 0);
    for (const Case& answer : cases) {
        EXPECT_EQ(answer.result, MessageBusShimImpl::onBusReply(answer.context, 41, asHeader(block), L"Name",
                                                                L"Alias", L"Payload", answer.status))
            << moduleStatusName(answer.status);
    }
    // As with deliveries, these refusals are not logged.
    EXPECT_TRUE(log.entries().empty());
}

} // namespace

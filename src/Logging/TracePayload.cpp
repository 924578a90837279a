#include "Logging/TracePayload.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ETWLogging {
namespace {

// Each field's tag, as the trace's readers know them.
enum FieldTag : DWORD {
    TAG_PROCESS_ID = 4,
    TAG_THREAD_ID = 5,
    TAG_SOURCE_FILE = 6,
    TAG_LINE = 7,
    TAG_FUNCTION = 8,
    TAG_LIBRARY_FILE_NAME = 9,
    TAG_LIBRARY_VERSION = 10,
    TAG_GROUP = 11,
    TAG_MESSAGE = 12,
    TAG_PROCESS_NAME = 13,
};

constexpr DWORD KIND_NUMBER = 2;
constexpr DWORD KIND_STRING = 4;
constexpr DWORD KIND_LINE = 5;
constexpr size_t FIELD_HEADER_BYTES = 10;
constexpr size_t NUMBER_FIELD_BYTES = FIELD_HEADER_BYTES + sizeof(int);
// The thread id's bytes in the head: after the process id's field and the thread id's header.
constexpr size_t THREAD_ID_OFFSET = NUMBER_FIELD_BYTES + FIELD_HEADER_BYTES;

// A cut must not leave the first half of a surrogate pair at the end.
size_t FittingCharacters(std::wstring_view text) {
    size_t count = std::min(text.size(), TracePayload::MAX_STRING_CHARACTERS);
    if (count < text.size() && count > 0 && IS_HIGH_SURROGATE(text[count - 1])) {
        --count;
    }
    return count;
}

size_t TextFieldBytes(std::wstring_view text) {
    return FIELD_HEADER_BYTES + FittingCharacters(text) * sizeof(wchar_t);
}

// Copies of a fixed size compile to plain moves. The fields are short, and a call of the C
// runtime's memcpy per field costs as much as the rest of the payload (it is Wine's under Wine).
template <size_t Block> const BYTE* PutBlocks(BYTE*& target, const BYTE* source, size_t& count) {
    for (; count >= Block; count -= Block, target += Block, source += Block) {
        std::memcpy(target, source, Block);
    }
    return source;
}

BYTE* Put(BYTE* target, const void* bytes, size_t count) {
    const BYTE* source = PutBlocks<16>(target, static_cast<const BYTE*>(bytes), count);
    source = PutBlocks<4>(target, source, count);
    PutBlocks<1>(target, source, count);
    return target;
}

BYTE* PutField(BYTE* target, FieldTag tag, DWORD kind, const void* bytes, size_t count) {
    const WORD length = static_cast<WORD>(count);
    std::memcpy(target, &tag, sizeof tag);
    std::memcpy(target + 4, &kind, sizeof kind);
    std::memcpy(target + 8, &length, sizeof length);
    return Put(target + FIELD_HEADER_BYTES, bytes, count);
}

BYTE* PutNumber(BYTE* target, FieldTag tag, DWORD kind, int value) {
    return PutField(target, tag, kind, &value, sizeof value);
}

BYTE* PutText(BYTE* target, FieldTag tag, std::wstring_view text) {
    return PutField(target, tag, KIND_STRING, text.data(), FittingCharacters(text) * sizeof(wchar_t));
}

} // namespace

TracePayload::TracePayload(const TraceRecordView& constant)
    : head_(2 * NUMBER_FIELD_BYTES + TextFieldBytes(constant.processName)),
      tail_(TextFieldBytes(constant.libraryFileName) + TextFieldBytes(constant.libraryVersion) +
            TextFieldBytes(constant.group)) {
    BYTE* head = PutNumber(head_.data(), TAG_PROCESS_ID, KIND_NUMBER, constant.processId);
    head = PutNumber(head, TAG_THREAD_ID, KIND_NUMBER, 0);
    PutText(head, TAG_PROCESS_NAME, constant.processName);
    BYTE* tail = PutText(tail_.data(), TAG_LIBRARY_FILE_NAME, constant.libraryFileName);
    tail = PutText(tail, TAG_LIBRARY_VERSION, constant.libraryVersion);
    PutText(tail, TAG_GROUP, constant.group);
}

size_t TracePayload::Size(const TraceRecordView& message) const noexcept {
    return head_.size() + TextFieldBytes(message.sourceFile) + NUMBER_FIELD_BYTES +
           TextFieldBytes(message.function) + tail_.size() + TextFieldBytes(message.messageText);
}

void TracePayload::Write(const TraceRecordView& message, BYTE* target) const noexcept {
    BYTE* const head = target;
    target = Put(target, head_.data(), head_.size());
    std::memcpy(head + THREAD_ID_OFFSET, &message.threadId, sizeof message.threadId);
    target = PutText(target, TAG_SOURCE_FILE, message.sourceFile);
    target = PutNumber(target, TAG_LINE, KIND_LINE, message.line);
    target = PutText(target, TAG_FUNCTION, message.function);
    target = Put(target, tail_.data(), tail_.size());
    PutText(target, TAG_MESSAGE, message.messageText);
}

DWORD TracePayload::Serialize(const TraceRecord& record, std::vector<BYTE>& payload) {
    const TraceRecordView view = TraceRecordView::Of(record);
    try {
        const TracePayload layout(view);
        payload.resize(layout.Size(view));
        layout.Write(view, payload.data());
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
    return 0;
}

} // namespace ETWLogging

#include "Logging/TracePayload.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ETWLogging {
namespace {

constexpr DWORD KIND_NUMBER = 2;
constexpr DWORD KIND_STRING = 4;
constexpr DWORD KIND_LINE = 5;
constexpr size_t FIELD_HEADER_BYTES = 10;

// A cut must not leave the first half of a surrogate pair at the end.
size_t FittingCharacters(std::wstring_view text) {
    size_t count = std::min(text.size(), TracePayload::MAX_STRING_CHARACTERS);
    if (count < text.size() && count > 0 && IS_HIGH_SURROGATE(text[count - 1])) {
        --count;
    }
    return count;
}

// Hands each field to visit(tag, kind, bytes, count), in the order the payload sends them.
template <typename Visit> void ForEachField(const TraceRecordView& record, Visit&& visit) {
    const auto text = [&visit](DWORD tag, std::wstring_view value) {
        visit(tag, KIND_STRING, value.data(), FittingCharacters(value) * sizeof(wchar_t));
    };
    visit(4, KIND_NUMBER, &record.processId, sizeof record.processId);
    visit(5, KIND_NUMBER, &record.threadId, sizeof record.threadId);
    text(13, record.processName);
    text(6, record.sourceFile);
    visit(7, KIND_LINE, &record.line, sizeof record.line);
    text(8, record.function);
    text(9, record.libraryFileName);
    text(10, record.libraryVersion);
    text(11, record.group);
    text(12, record.messageText);
}

BYTE* Put(BYTE* target, const void* bytes, size_t count) {
    if (count != 0) {
        std::memcpy(target, bytes, count);
    }
    return target + count;
}

} // namespace

DWORD TracePayload::Serialize(const TraceRecord& record, std::vector<BYTE>& payload) {
    const TraceRecordView view = TraceRecordView::Of(record);
    try {
        payload.resize(Size(view));
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
    Write(view, payload.data());
    return 0;
}

size_t TracePayload::Size(const TraceRecordView& record) noexcept {
    size_t size = 0;
    ForEachField(record,
                 [&size](DWORD, DWORD, const void*, size_t count) { size += FIELD_HEADER_BYTES + count; });
    return size;
}

void TracePayload::Write(const TraceRecordView& record, BYTE* target) noexcept {
    ForEachField(record, [&target](DWORD tag, DWORD kind, const void* bytes, size_t count) {
        const WORD length = static_cast<WORD>(count);
        target = Put(target, &tag, sizeof tag);
        target = Put(target, &kind, sizeof kind);
        target = Put(target, &length, sizeof length);
        target = Put(target, bytes, count);
    });
}

} // namespace ETWLogging

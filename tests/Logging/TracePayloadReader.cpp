/*
 * Parses a trace event payload into a TraceRecord, following a fixed sequence of fields. Read
 * resets the offset and the error, then walks the fields in order through Number and Text. Each
 * field first passes Header, which checks its tag, kind and 16-bit length. Every byte is copied
 * through Take, which bounds each copy by the bytes left. The first failure stores its message in
 * error_ and stops the chain, and Read also reports any bytes left after the last field.
 */
#include "TracePayloadReader.h"

#include <cstring>

namespace PelmoraTests {
namespace {
// Kind codes expected in the headers. A line number has its own kind (5), different from the other
// numbers (2).
constexpr DWORD KIND_NUMBER = 2;
constexpr DWORD KIND_STRING = 4;
constexpr DWORD KIND_LINE = 5;
} // namespace

std::string TracePayloadReader::Read(ETWLogging::TraceRecord& record) {
    // Both are reset so that one reader can read its payload more than once.
    offset_ = 0;
    error_.clear();
    // Tags run 4, 5, 13, 6, 7, 8, 9, 10, 11, 12, so the process name comes third. && stops at the
    // first field that fails.
    const bool whole = Number(4, KIND_NUMBER, record.processId) && Number(5, KIND_NUMBER, record.threadId) &&
                       Text(13, record.processName) && Text(6, record.sourceFile) &&
                       Number(7, KIND_LINE, record.line) && Text(8, record.function) &&
                       Text(9, record.libraryFileName) && Text(10, record.libraryVersion) &&
                       Text(11, record.group) && Text(12, record.messageText);
    // A payload that parses but keeps, say, 3 more bytes reports "3 bytes after the last field".
    if (whole && offset_ != payload_.size()) {
        error_ = std::to_string(payload_.size() - offset_) + " bytes after the last field";
    }
    return error_;
}

bool TracePayloadReader::Header(DWORD tag, DWORD kind, WORD& length) {
    DWORD readTag = 0;
    DWORD readKind = 0;
    // A header is a DWORD tag, a DWORD kind and a WORD length, 10 bytes in all.
    if (!Take(&readTag, sizeof readTag) || !Take(&readKind, sizeof readKind) ||
        !Take(&length, sizeof length)) {
        return false;
    }
    if (readTag != tag || readKind != kind) {
        error_ = "field " + std::to_string(readTag) + " of kind " + std::to_string(readKind) + " where " +
                 std::to_string(tag) + " of kind " + std::to_string(kind) + " belongs";
        return false;
    }
    // The body length is checked against the bytes left here, so the later Take for the body never
    // runs past the end.
    if (length > payload_.size() - offset_) {
        error_ = "field " + std::to_string(tag) + " is longer than the bytes left";
        return false;
    }
    return true;
}

bool TracePayloadReader::Number(DWORD tag, DWORD kind, int& value) {
    WORD length = 0;
    if (!Header(tag, kind, length)) {
        return false;
    }
    // Numbers must carry exactly sizeof(int) bytes.
    if (length != sizeof value) {
        error_ = "number " + std::to_string(tag) + " has length " + std::to_string(length);
        return false;
    }
    return Take(&value, sizeof value);
}

bool TracePayloadReader::Text(DWORD tag, std::wstring& text) {
    WORD length = 0;
    if (!Header(tag, KIND_STRING, length)) {
        return false;
    }
    // Text is UTF-16 with no terminator, so a length of 7 bytes is refused and 8 bytes become 4
    // characters.
    if (length % sizeof(wchar_t) != 0) {
        error_ = "string " + std::to_string(tag) + " has an odd length";
        return false;
    }
    // With a length of 0 the text is empty and Take copies nothing, so &text[0] is never written.
    text.assign(length / sizeof(wchar_t), L'\0');
    return Take(&text[0], length);
}

bool TracePayloadReader::Take(void* target, std::size_t count) {
    // Written this way, the comparison cannot underflow, because offset_ only grows by counts
    // already checked against the payload size.
    if (count > payload_.size() - offset_) {
        error_ = "the payload ends inside a field, at byte " + std::to_string(offset_);
        return false;
    }
    if (count != 0) {
        std::memcpy(target, payload_.data() + offset_, count);
    }
    offset_ += count;
    return true;
}

} // namespace PelmoraTests

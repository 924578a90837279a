#pragma once

#include <cstddef>
#include <vector>

#include <windows.h>

#include "Logging/TraceRecord.h"
#include "Logging/TraceRecordView.h"

namespace ETWLogging {

// The tagged byte layout of a trace record: per field a 32-bit tag, a 32-bit kind, a 16-bit
// byte length and the bytes. The fields that are the same for every message of a logger (its
// process id and name, the library's file name and version, the group) are laid out once, when
// the layout is made; each message then adds only its thread, source, line, function and text.
class TracePayload {
public:
    // Longest string the 16-bit length can describe in whole UTF-16 characters.
    static constexpr size_t MAX_STRING_CHARACTERS = 32767;

    // Takes the fixed fields of constant. Throws only std::bad_alloc.
    explicit TracePayload(const TraceRecordView& constant);

    // The bytes a message takes, and the message laid out into that many at target: its own
    // fields from message, the fixed ones from the layout.
    size_t Size(const TraceRecordView& message) const noexcept;
    void Write(const TraceRecordView& message, BYTE* target) const noexcept;

    // The whole record at once. 0, or ERROR_OUTOFMEMORY (14) when memory ran out; never
    // throws.
    static DWORD Serialize(const TraceRecord& record, std::vector<BYTE>& payload);

private:
    std::vector<BYTE> head_; // process id, a slot for the thread id, process name
    std::vector<BYTE> tail_; // library file name and version, group
};

} // namespace ETWLogging

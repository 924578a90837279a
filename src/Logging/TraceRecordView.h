#pragma once

#include <string_view>

#include "Logging/TraceRecord.h"

namespace ETWLogging {

// The fields of one trace event without copies of its texts, which must outlive the view: a
// message is laid out from the logger's own strings and the caller's, with no allocation.
struct TraceRecordView {
    int processId = 0;
    int threadId = 0;
    std::wstring_view processName;
    std::wstring_view sourceFile;
    int line = 0;
    std::wstring_view function;
    std::wstring_view libraryFileName;
    std::wstring_view libraryVersion;
    std::wstring_view group;
    std::wstring_view messageText;

    static TraceRecordView Of(const TraceRecord& record) {
        return {record.processId, record.threadId,   record.processName,     record.sourceFile,
                record.line,      record.function,   record.libraryFileName, record.libraryVersion,
                record.group,     record.messageText};
    }

    TraceRecord ToRecord() const {
        return {processId,
                threadId,
                std::wstring(processName),
                std::wstring(sourceFile),
                line,
                std::wstring(function),
                std::wstring(libraryFileName),
                std::wstring(libraryVersion),
                std::wstring(group),
                std::wstring(messageText)};
    }
};

} // namespace ETWLogging

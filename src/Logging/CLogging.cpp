#include "Logging/CLogging.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <new>

#include "Logging/CLogFileRing.h"
#include "Logging/CLogIniSettings.h"
#include "Logging/FormatLine.h"
#include "Logging/LogErrors.h"
#include "Logging/LogFileLayout.h"
#include "Logging/LogFormat.h"
#include "Logging/LogLevels.h"
#include "Logging/LogMessageLimits.h"
#include "Logging/PlainLogPath.h"
#include "utils/FileSystemHelpers.h"
#include "utils/ModuleFileName.h"
#include "utils/ProgramDataFolder.h"

namespace ETWLogging {

namespace {

// Reported when the application-data folder had to be cut to fit the caller's buffer: the
// number callers have always been given, which winerror.h happens to call ERROR_FILE_EXISTS.
constexpr DWORD ROOT_FOLDER_CUT = ERROR_FILE_EXISTS;

std::wstring FileNameOf(const std::wstring& path) {
    return path.substr(path.find_last_of(L'\\') + 1);
}

std::wstring WithoutExtension(const std::wstring& fileName) {
    return fileName.substr(0, fileName.rfind(L'.'));
}

bool IsGivenButEmpty(const wchar_t* text) {
    return text != nullptr && *text == L'\0';
}

// The lines the logger writes about its own log.
constexpr const wchar_t* NOTICE_SOURCE = L"Logging\\CLogging";
constexpr const wchar_t* NOTICE_FUNCTION = L"ETWLogging::CLogging::Log";
constexpr const wchar_t* DROPPED_LINES = L"%lu lines were dropped while the log was busy.";
constexpr const wchar_t* OVERSIZED_INI =
    L"%ls is larger than %lu bytes and is not read; its values count as absent.";
constexpr const wchar_t* REFUSED_LINK = L"Nothing is written to %ls: it is a link or not a plain file.";

std::wstring Formatted(const wchar_t* format, ...) {
    wchar_t text[LOG_WHOLE_LIMIT_CHARS];
    va_list args;
    va_start(args, format);
    FormatBounded(text, LOG_WHOLE_LIMIT_CHARS, format, args);
    va_end(args);
    return text;
}

} // namespace

CLogging::CLogging(std::shared_ptr<Vornix::ShlObjAPI> shell,
                   std::shared_ptr<CLogLineEnvironmentIf> environment)
    : shell_(shell ? std::move(shell) : std::make_shared<Vornix::ShlObjAPI>()),
      environment_(std::move(environment)) {}

CLogging::~CLogging() = default;

DWORD CLogging::Init(const wchar_t* group, HMODULE module, const wchar_t* host, void*) {
    Vornix::UniqueMutexOwnership owned;
    if (mutex_) {
        if (const DWORD error = AcquireMutex(owned)) {
            return error;
        }
    }
    if (initialized_) {
        return LOG_ERROR_ALREADY_INITIALIZED;
    }
    DWORD result = ERROR_OUTOFMEMORY;
    try {
        result = Initialise(group, module, host, owned);
    } catch (const std::bad_alloc&) {
    }
    if (result != ERROR_SUCCESS) {
        Reset();
    }
    return result;
}

DWORD CLogging::Initialise(const wchar_t* group, HMODULE module, const wchar_t* host,
                           Vornix::UniqueMutexOwnership& owned) {
    if (IsGivenButEmpty(group) || IsGivenButEmpty(host)) {
        return ERROR_INVALID_PARAMETER;
    }
    group_ = group != nullptr ? group : L"";
    std::wstring executable;
    if (const DWORD error = Vornix::moduleFileName(nullptr, executable)) {
        return error;
    }
    componentName_ = FileNameOf(executable);
    executableBaseName_ = WithoutExtension(componentName_);
    if (!mutex_) {
        if (const DWORD error = CreateMutexOnce()) {
            return error;
        }
        // The settings files are shared with the other processes' rotation. A mutex held
        // elsewhere must not leave the process without a logger: the settings wait for the
        // first line that gets it.
        const DWORD waited = AcquireMutex(owned);
        if (waited == ERROR_TIMEOUT) {
            StartBusyWindow();
            settingsPending_ = true;
        } else if (waited != ERROR_SUCCESS) {
            return waited;
        }
    }
    std::wstring modulePath;
    if (module != nullptr && Vornix::moduleFileName(module, modulePath) == ERROR_SUCCESS) {
        componentName_ = FileNameOf(modulePath);
    }
    host_ = host != nullptr ? host : L"";
    if (const DWORD error = BuildPaths()) {
        return error;
    }
    if (!settingsPending_) {
        if (const DWORD error = ReadSettings()) {
            return error;
        }
    }
    processId_ = GetCurrentProcessId();
    initialized_ = true;
    return ERROR_SUCCESS;
}

// Created once and kept: the name depends only on the executable, and another thread may be
// waiting on the handle.
DWORD CLogging::CreateMutexOnce() {
    mutex_.reset(CreateMutexW(nullptr, FALSE, LogFileLayout::MutexName(executableBaseName_).c_str()));
    return mutex_ ? ERROR_SUCCESS : GetLastError();
}

DWORD CLogging::BuildPaths() {
    wchar_t programData[MAX_PATH];
    if (const DWORD error = GetLogRootFolder(programData, MAX_PATH)) {
        return error;
    }
    rootFolder_ = LogFileLayout::RootBelow(programData);
    const LogFileLayout layout(rootFolder_, group_.empty() ? nullptr : group_.c_str(), executableBaseName_,
                               host_.c_str());
    logFolder_ = layout.LogFolder();
    perLogIniPath_ = layout.PerExecutableIniPath();
    globalIniPath_ = LogFileLayout::RootIniPath(rootFolder_);
    return ERROR_SUCCESS;
}

// A per-executable folder that is a link is not ours to read, nor to put defaults back into.
DWORD CLogging::ReadSettings() {
    std::wstring refused;
    const bool plain =
        PlainLogPath(rootFolder_, logFolder_, knownPaths_).CheckFolders(refused) == ERROR_SUCCESS;
    CLogIniSettings settings;
    if (const DWORD error = settings.Read(plain ? perLogIniPath_ : std::wstring(), globalIniPath_)) {
        return error;
    }
    Apply(settings);
    if (oversizedIni_.empty()) {
        oversizedIni_ = settings.ignoredFile;
    }
    return ERROR_SUCCESS;
}

void CLogging::Apply(const CLogIniSettings& settings) {
    if (settings.enable) {
        enabled_ = *settings.enable != 0;
    }
    if (settings.maxSize) {
        SetMaxSize(*settings.maxSize);
    }
    if (settings.maxEntries) {
        SetMaxEntries(*settings.maxEntries);
    }
    if (settings.severity) {
        severity_ = *settings.severity; // 0 included: every level passes
    }
    if (settings.options) {
        options_ = *settings.options;
    }
}

// Back to a new object's state; the mutex and the reference count belong to the object's life.
void CLogging::Reset() {
    initialized_ = false;
    group_.clear();
    executableBaseName_.clear();
    componentName_.clear();
    processId_ = 0;
    host_.clear();
    rootFolder_.clear();
    logFolder_.clear();
    knownPaths_ = {};
    file_.reset();
    settingsPending_ = false;
    globalIniPath_.clear();
    perLogIniPath_.clear();
    firstWriteCheck_ = FolderCheck::Create;
    maxSize_ = LOG_FILE_DEFAULT_MAX_SIZE;
    maxEntries_ = LOG_FILE_DEFAULT_MAX_ENTRIES;
    severity_ = LOG_FILE_DEFAULT_SEVERITY;
    options_ = LOG_FILE_DEFAULT_OPTIONS;
    enabled_ = LOG_FILE_DEFAULT_ENABLED != 0;
}

// An abandoned mutex is ours all the same: its owner died, but every line is written whole
// before the file is closed, so nothing half-written is left behind.
DWORD CLogging::AcquireMutex(Vornix::UniqueMutexOwnership& owned, DWORD waitMs) const {
    switch (WaitForSingleObject(mutex_.get(), waitMs)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        owned.reset(mutex_.get());
        return ERROR_SUCCESS;
    case WAIT_TIMEOUT:
        return ERROR_TIMEOUT;
    case WAIT_FAILED:
        return GetLastError();
    default:
        return ERROR_INVALID_HANDLE;
    }
}

// One call waits at most once; while the log is busy, lines only try.
DWORD CLogging::AcquireForLine(Vornix::UniqueMutexOwnership& owned) {
    const bool busy = GetTickCount64() < busyUntil_.load();
    const DWORD error = AcquireMutex(owned, busy ? 0 : MUTEX_WAIT_MS);
    if (error == ERROR_TIMEOUT) {
        if (!busy) {
            StartBusyWindow();
        }
        ++droppedLines_;
    }
    return error;
}

void CLogging::StartBusyWindow() {
    busyUntil_ = GetTickCount64() + BUSY_LOG_MS;
}

DWORD CLogging::Prepare() {
    return ERROR_SUCCESS;
}

DWORD CLogging::Uninit() {
    if (!mutex_) {
        return LOG_ERROR_NOT_INITIALIZED;
    }
    Vornix::UniqueMutexOwnership owned;
    if (const DWORD error = AcquireMutex(owned)) {
        return error;
    }
    if (!initialized_) {
        return LOG_ERROR_NOT_INITIALIZED;
    }
    Reset();
    return ERROR_SUCCESS;
}

void CLogging::SetEnabled(bool enabled) {
    enabled_ = enabled;
}

bool CLogging::IsEnabled() {
    return enabled_;
}

DWORD CLogging::Log(const wchar_t* file, const wchar_t* function, int line, DWORD level,
                    const wchar_t* message) {
    if (!mutex_) {
        return LOG_ERROR_NOT_INITIALIZED;
    }
    Vornix::UniqueMutexOwnership owned;
    if (const DWORD error = AcquireForLine(owned)) {
        return error;
    }
    // Not initialised, there is no folder to check: the check must not switch the logger off.
    if (!initialized_) {
        return LOG_ERROR_NOT_INITIALIZED;
    }
    try {
        return Write(file, function, line, level, message);
    } catch (const std::bad_alloc&) {
        file_.reset();
        return ERROR_OUTOFMEMORY;
    }
}

DWORD CLogging::Write(const wchar_t* file, const wchar_t* function, int line, DWORD level,
                      const wchar_t* message) {
    if (const DWORD error = CheckFoldersBeforeCreating()) {
        return error;
    }
    if (!PassFirstWriteCheck() || message == nullptr || *message == L'\0') {
        return ERROR_INVALID_PARAMETER;
    }
    if (settingsPending_) {
        settingsPending_ = false;
        ReadSettings();
    }
    // Open only while this call writes; one already open belongs to a write under way.
    CLogFileRing ring(rootFolder_, logFolder_, executableBaseName_, host_, perLogIniPath_, knownPaths_);
    const DWORD opened = ring.Open(maxSize_, maxEntries_, file_);
    NoteRing(ring);
    if (opened != ERROR_SUCCESS) {
        return opened;
    }
    WriteNotices(ring);
    const DWORD result = AppendLine(ring, file, function, line, level, message);
    file_.reset();
    return result;
}

// Nothing is created inside a folder that is a link.
DWORD CLogging::CheckFoldersBeforeCreating() {
    if (firstWriteCheck_ != FolderCheck::Create) {
        return ERROR_SUCCESS;
    }
    std::wstring refused;
    const DWORD error = PlainLogPath(rootFolder_, logFolder_, knownPaths_).CheckFolders(refused);
    if (error == ERROR_ACCESS_DENIED) {
        ReportRefused(refused);
    }
    return error;
}

void CLogging::NoteRing(const CLogFileRing& ring) {
    if (ring.IniOversized() && oversizedIni_.empty()) {
        oversizedIni_ = perLogIniPath_;
    }
    if (!ring.Refused().empty()) {
        ReportRefused(ring.Refused());
    }
}

// What the log should say about itself goes before the line that is written now.
void CLogging::WriteNotices(CLogFileRing& ring) {
    if (!oversizedIni_.empty() && !oversizedIniSaid_) {
        oversizedIniSaid_ = true;
        AppendNotice(ring, LOG_LEVEL_WARNING,
                     Formatted(OVERSIZED_INI, oversizedIni_.c_str(), LOG_INI_MAX_BYTES));
    }
    const DWORD dropped = droppedLines_.exchange(0);
    if (dropped != 0 &&
        AppendNotice(ring, LOG_LEVEL_WARNING, Formatted(DROPPED_LINES, dropped)) != ERROR_SUCCESS) {
        droppedLines_ += dropped;
    }
}

DWORD CLogging::AppendNotice(CLogFileRing& ring, DWORD level, const std::wstring& message) {
    return AppendLine(ring, NOTICE_SOURCE, NOTICE_FUNCTION, __LINE__, level, message.c_str());
}

// The log itself cannot carry this, so the debugger output does, once per process.
void CLogging::ReportRefused(const std::wstring& path) {
    if (refusalSaid_) {
        return;
    }
    refusalSaid_ = true;
    const std::wstring message = Formatted(REFUSED_LINK, path.c_str());
    const LogLineSource source{componentName_.c_str(), processId_, options_, environment_.get()};
    DWORD byteSize = 0;
    std::unique_ptr<wchar_t[]> text;
    if (FormatLine(source, NOTICE_SOURCE, NOTICE_FUNCTION, __LINE__, LOG_LEVEL_ERROR, message.c_str(),
                   &byteSize, &text) == ERROR_SUCCESS) {
        OutputDebugStringW(text.get());
    }
}

DWORD CLogging::AppendLine(CLogFileRing& ring, const wchar_t* file, const wchar_t* function, int line,
                           DWORD level, const wchar_t* message) {
    const DWORD options = options_;
    const LogLineSource source{componentName_.c_str(), processId_, options, environment_.get()};
    DWORD byteSize = 0;
    std::unique_ptr<wchar_t[]> text;
    if (const DWORD error = FormatLine(source, file, function, line, level, message, &byteSize, &text)) {
        return error;
    }
    const DWORD result = ring.AppendWhole(file_.get(), text.get(), byteSize - sizeof(wchar_t));
    if ((options & LOG_OPTION_DEBUGGER) != 0 && text[0] != L'\0') {
        OutputDebugStringW(text.get());
    }
    return result;
}

// The log folder is made on the first write. If that fails the logger stays off for good.
bool CLogging::PassFirstWriteCheck() {
    if (firstWriteCheck_ == FolderCheck::Create) {
        if (Vornix::createDirectory(logFolder_.c_str())) {
            firstWriteCheck_ = FolderCheck::Passed;
        } else {
            enabled_ = false;
            severity_ = SEVERITY_OFF;
            firstWriteCheck_ = FolderCheck::Failed;
        }
    }
    return firstWriteCheck_ == FolderCheck::Passed;
}

bool CLogging::IsLevelEnabled(DWORD level) {
    return level >= severity_;
}

void CLogging::SetMaxEntries(DWORD count) {
    maxEntries_ = std::clamp(count, LOG_FILE_MIN_MAX_ENTRIES, LOG_FILE_MAX_MAX_ENTRIES);
}

DWORD CLogging::GetMaxEntries() {
    return maxEntries_;
}

void CLogging::SetMaxSize(DWORD bytes) {
    maxSize_ = std::clamp(bytes, LOG_FILE_MIN_MAX_SIZE, LOG_FILE_MAX_MAX_SIZE);
}

DWORD CLogging::GetMaxSize() {
    return maxSize_;
}

void CLogging::SetSeverity(DWORD level) {
    severity_ = std::clamp<DWORD>(level, LOG_LEVEL_NORMAL, LOG_LEVEL_INFORMATION2);
}

DWORD CLogging::GetSeverity() {
    return severity_;
}

ULONG CLogging::AddRef() {
    return static_cast<ULONG>(++referenceCount_);
}

ULONG CLogging::Release() {
    const LONG count = --referenceCount_;
    if (count == 0) {
        delete this;
    }
    return static_cast<ULONG>(count);
}

void CLogging::LogF(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                    const wchar_t* format, ...) {
    if (!enabled_ || !IsLevelEnabled(level)) {
        return;
    }
    va_list args;
    va_start(args, format);
    LogPrintfForm(level, file, function, line, format, args);
    va_end(args);
}

DWORD CLogging::GetLogRootFolder(wchar_t* buffer, DWORD capacity) {
    if (buffer == nullptr || capacity == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    // Whatever kept the folder away, this function's callers are told 87.
    std::wstring folder;
    if (Vornix::programDataFolder(*shell_, folder) != ERROR_SUCCESS) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::size_t length = folder.size();
    const std::size_t copied = length < capacity ? length : capacity - 1;
    std::wmemcpy(buffer, folder.c_str(), copied);
    buffer[copied] = L'\0';
    return copied == length ? ERROR_SUCCESS : ROOT_FOLDER_CUT;
}

} // namespace ETWLogging

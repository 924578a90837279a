/*
 * Reads LastLogIdx from a log.ini in scrambled-only mode; nullopt when loading or reading the
 * value fails.
 */
#include "StoredIndex.h"

#include "utils/CObfuscatedIniReader.h"

namespace FileLogTests {

std::optional<int> storedLastLogIdx(const std::wstring& perLogIni) {
    Vornix::CObfuscatedIniReader ini(Vornix::CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    int index = 0;
    if (ini.Load(perLogIni) && ini.GetInt(L"Config", L"LastLogIdx", index)) {
        return index;
    }
    return std::nullopt;
}

} // namespace FileLogTests

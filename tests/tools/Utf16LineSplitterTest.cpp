#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Utf16LineSplitter.h"

namespace {

using hxconfig::Utf16LineSplitter;

// Little-endian bytes of a text that holds only characters of one code unit each, or pairs.
std::string utf16le(const std::wstring& text) {
    std::string bytes;
    for (const wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

struct Split {
    std::vector<std::wstring> lines;
    std::vector<std::wstring> pieces;
};

// The bytes fed in two parts, cut after byte `cut`; the lines put together from the pieces.
Split split(const std::string& bytes, std::size_t cut, std::size_t pieceChars) {
    Split result;
    std::wstring line;
    Utf16LineSplitter splitter(
        [&](std::wstring_view piece, bool ends) {
            result.pieces.emplace_back(piece);
            line += piece;
            if (ends) {
                result.lines.push_back(line);
                line.clear();
            }
        },
        pieceChars);
    splitter.feed(std::string_view(bytes).substr(0, cut));
    splitter.feed(std::string_view(bytes).substr(cut));
    splitter.finish();
    return result;
}

bool isHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

struct SplitCase {
    std::string bytes;
    std::vector<std::wstring> lines;
};

// Pieces as small as they may be, a few more, and the size log show reads with.
const std::size_t pieceSizes[] = {Utf16LineSplitter::SMALLEST_PIECE_CHARS, 3, 5,
                                  Utf16LineSplitter::DEFAULT_PIECE_CHARS};

class Utf16Lines : public testing::TestWithParam<SplitCase> {};

TEST_P(Utf16Lines, AreCutAtLineFeedsWhereverThePiecesEnd) {
    for (const std::size_t pieceChars : pieceSizes) {
        for (std::size_t cut = 0; cut <= GetParam().bytes.size(); ++cut) {
            const Split result = split(GetParam().bytes, cut, pieceChars);
            EXPECT_EQ(GetParam().lines, result.lines)
                << "pieces of " << pieceChars << ", cut after byte " << cut;
            for (const std::wstring& piece : result.pieces) {
                ASSERT_LE(piece.size(), pieceChars);
                ASSERT_FALSE(!piece.empty() && isHighSurrogate(piece.back())) << "a pair cut in two";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Lines,
    testing::Values(SplitCase{"", {}}, SplitCase{utf16le(L"one\r\ntwo\r\n"), {L"one", L"two"}},
                    // A message that ends in its own line feed gets no carriage return.
                    SplitCase{utf16le(L"one\ntwo\r\n"), {L"one", L"two"}},
                    SplitCase{utf16le(L"\r\n\r\n"), {L"", L""}},
                    // The last line of a file may still be without its end.
                    SplitCase{utf16le(L"one\r\ntw"), {L"one", L"tw"}},
                    // Only the carriage return of the line end goes.
                    SplitCase{utf16le(L"a\rb\r\r\n"), {L"a\rb\r"}},
                    // A character of which one byte was written yet is dropped.
                    SplitCase{utf16le(L"one\r\n") + "t", {L"one"}},
                    // U+010A holds the byte of a line feed without being one; é and € beyond ASCII.
                    SplitCase{utf16le(L"\u010A\u00E9\u20AC\r\n"), {L"\u010A\u00E9\u20AC"}},
                    SplitCase{utf16le(L"\xD83D\xDE00\r\n"), {L"\xD83D\xDE00"}},
                    // Lines longer than the smaller pieces, with pairs and carriage returns where
                    // a piece would end.
                    SplitCase{utf16le(L"a\xD83D\xDE00"
                                      L"b\xD83D\xDE00\xD83D\xDE00"
                                      L"cd\r\nef\rgh\r\r\n"),
                              {L"a\xD83D\xDE00"
                               L"b\xD83D\xDE00\xD83D\xDE00"
                               L"cd",
                               L"ef\rgh\r"}},
                    SplitCase{utf16le(L"abcdefghijklmnopq"), {L"abcdefghijklmnopq"}}));

// A line far longer than the pieces, such as a file without a line feed, comes out whole
// without ever being held whole.
TEST(Utf16LineSplitter, HandsOutALongLineInPiecesOfAtMostTheirSize) {
    constexpr std::size_t pieceChars = 64;
    const std::wstring line(pieceChars * 100 + 7, L'x');
    std::wstring joined;
    std::size_t largest = 0;
    std::size_t ends = 0;
    Utf16LineSplitter splitter(
        [&](std::wstring_view piece, bool end) {
            joined += piece;
            largest = std::max(largest, piece.size());
            ends += end ? 1 : 0;
        },
        pieceChars);
    splitter.feed(utf16le(line + L"\r\n"));
    splitter.finish();
    EXPECT_EQ(line, joined);
    EXPECT_EQ(pieceChars, largest);
    EXPECT_EQ(1u, ends);
}

} // namespace

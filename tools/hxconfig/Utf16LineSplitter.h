#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace hxconfig {

// Cuts UTF-16 little-endian bytes, fed in pieces of any size, into lines: a line ends at a line
// feed, and a carriage return just before it belongs to the line end. Lines are handed out in
// pieces of at most pieceChars characters, so that a line of any length, such as a whole file
// without a line feed, takes no more memory than that. A piece never ends between the two
// halves of a surrogate pair, nor with a carriage return that may belong to the line end.
class Utf16LineSplitter {
public:
    // The next piece of the current line; ends: the line ends with it.
    using PieceHandler = std::function<void(std::wstring_view piece, bool ends)>;

    static constexpr std::size_t DEFAULT_PIECE_CHARS = 32 * 1024;
    // Room for a character held back with one before it.
    static constexpr std::size_t SMALLEST_PIECE_CHARS = 2;

    // pieceChars: at least SMALLEST_PIECE_CHARS; a smaller number counts as that.
    explicit Utf16LineSplitter(PieceHandler onPiece, std::size_t pieceChars = DEFAULT_PIECE_CHARS);

    void feed(std::string_view bytes);
    // Hands out the last line when no line feed ended it. A last odd byte, half a character
    // cut off by a writer still at work, is dropped.
    void finish();

private:
    void take(wchar_t character);
    void handOutPiece();
    void endLine();

    PieceHandler onPiece_;
    std::size_t pieceChars_;
    std::wstring piece_;
    bool lineStarted_ = false; // a piece of the current line was handed out
    int oddByte_ = -1;         // the low byte of a character whose high byte is still to come
};

} // namespace hxconfig

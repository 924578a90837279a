#include "Utf16LineSplitter.h"

#include <algorithm>
#include <utility>

namespace hxconfig {

namespace {
constexpr wchar_t firstHighSurrogate = 0xD800;
constexpr wchar_t lastHighSurrogate = 0xDBFF;

// Whether the piece may not end with it: the next character may complete it.
bool mayContinue(wchar_t character) {
    return character == L'\r' || (character >= firstHighSurrogate && character <= lastHighSurrogate);
}
} // namespace

Utf16LineSplitter::Utf16LineSplitter(PieceHandler onPiece, std::size_t pieceChars)
    : onPiece_(std::move(onPiece)), pieceChars_(std::max(pieceChars, SMALLEST_PIECE_CHARS)) {
    piece_.reserve(pieceChars_);
}

void Utf16LineSplitter::feed(std::string_view bytes) {
    for (const char byte : bytes) {
        const int value = static_cast<unsigned char>(byte);
        if (oddByte_ < 0) {
            oddByte_ = value;
            continue;
        }
        take(static_cast<wchar_t>(oddByte_ | value << 8));
        oddByte_ = -1;
    }
}

void Utf16LineSplitter::finish() {
    if (!piece_.empty() || lineStarted_) {
        endLine();
    }
    oddByte_ = -1;
}

void Utf16LineSplitter::take(wchar_t character) {
    if (character == L'\n') {
        endLine();
        return;
    }
    piece_ += character;
    if (piece_.size() >= pieceChars_) {
        handOutPiece();
    }
}

void Utf16LineSplitter::handOutPiece() {
    const wchar_t last = piece_.back();
    const bool holdBack = mayContinue(last);
    if (holdBack) {
        piece_.pop_back();
    }
    onPiece_(piece_, false);
    lineStarted_ = true;
    piece_.clear();
    if (holdBack) {
        piece_ += last;
    }
}

void Utf16LineSplitter::endLine() {
    if (!piece_.empty() && piece_.back() == L'\r') {
        piece_.pop_back();
    }
    onPiece_(piece_, true);
    lineStarted_ = false;
    piece_.clear();
}

} // namespace hxconfig

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace metro::content {

// The lettering of the station name boards: capitals on a 5 x 7 grid with the French
// accents above them, digits and the punctuation of station names. Lower-case letters are
// written as capitals (with their accents); anything else shows as a blank.
class PixelFont {
public:
    static constexpr int Width = 5;    // columns of a glyph
    static constexpr int Height = 7;   // rows of a capital
    static constexpr int Ascent = 2;   // rows above a capital, for accents
    static constexpr int Descent = 2;  // rows below, for a cedilla

    // One lit cell of a glyph: column from the left, row from the baseline upward (accents
    // above 7, a cedilla below 0).
    struct Cell {
        int column;
        int row;
    };
    struct Glyph {
        std::vector<Cell> cells;
        int advance = Width + 1;  // columns to the next glyph
    };

    // The glyphs of a UTF-8 text, one per code point.
    static std::vector<Glyph> Layout(std::string_view utf8);
    // The text in capitals, as it appears on a board (UTF-8).
    static std::string Upper(std::string_view utf8);
};

}  // namespace metro::content

/*
 * Turns UTF-8 text into lit grid cells, which StationNameBoard draws as small rectangles. Layout
 * decodes the text, has Decompose split each code point into a base character and a mark, then
 * copies the lit cells of the matching pattern and mark, turning the tables' top-down rows into
 * rows counted up from the baseline. Upper is separate: it changes only the case and returns text.
 */
#include "content/track/PixelFont.h"

#include "engine/core/Utf8.h"

namespace metro::content {

namespace {

// Rows from the top; '#' lit.
struct Pattern {
    char ch;
    // Layout reads Height rows of Width characters without checking, so each pattern needs all
    // seven rows at full width.
    const char* rows[7];
};

// Layout does not stop at a match, so a character listed twice would get both patterns laid over
// each other.
constexpr Pattern kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
};

// Marks above a capital: two rows, the upper first.
enum class Mark { None, Acute, Grave, Circumflex, Diaeresis, Cedilla };
// Indexed by the value of Mark, so the rows must keep the enum's order. The diaeresis uses the
// upper row only, which leaves an empty row between its dots and the letter.
constexpr const char* kMarks[][2] = {
    {".....", "....."},  // none
    {"...#.", "..#.."},  // acute
    {".#...", "..#.."},  // grave
    {"..#..", ".#.#."},  // circumflex
    {".#.#.", "....."},  // diaeresis
    {"..#..", ".##.."},  // cedilla (drawn below the baseline)
};

// A code point as a base capital and a mark; 0 for unknown.
struct Letter {
    char base;
    Mark mark;
};

Letter Decompose(char32_t cp) {
    // This test must come before the next, which passes ASCII through as it is: a small letter
    // would then match no pattern. 'q' gives 0x71 - 0x61 + 0x41 = 0x51, 'Q'.
    if (cp >= 'a' && cp <= 'z') return {char(cp - 'a' + 'A'), Mark::None};
    if (cp < 0x80) return {char(cp), Mark::None};
    switch (cp) {
        case U'é':
        case U'É':
            return {'E', Mark::Acute};
        case U'è':
        case U'È':
            return {'E', Mark::Grave};
        case U'ê':
        case U'Ê':
            return {'E', Mark::Circumflex};
        case U'ë':
        case U'Ë':
            return {'E', Mark::Diaeresis};
        case U'à':
        case U'À':
            return {'A', Mark::Grave};
        case U'â':
        case U'Â':
            return {'A', Mark::Circumflex};
        case U'î':
        case U'Î':
            return {'I', Mark::Circumflex};
        case U'ï':
        case U'Ï':
            return {'I', Mark::Diaeresis};
        case U'ô':
        case U'Ô':
            return {'O', Mark::Circumflex};
        case U'ù':
        case U'Ù':
            return {'U', Mark::Grave};
        case U'û':
        case U'Û':
            return {'U', Mark::Circumflex};
        case U'ü':
        case U'Ü':
            return {'U', Mark::Diaeresis};
        case U'ÿ':
        case U'Ÿ':
            return {'Y', Mark::Diaeresis};
        case U'ç':
        case U'Ç':
            return {'C', Mark::Cedilla};
        case U'–':
        case U'—':
            return {'-', Mark::None};
        case U'’':
            return {'\'', Mark::None};
        // Base 0 matches no pattern, so a letter not listed above, such as 'ñ', becomes an empty
        // glyph that still takes the default width.
        default:
            return {0, Mark::None};
    }
}

}  // namespace

std::vector<PixelFont::Glyph> PixelFont::Layout(std::string_view utf8) {
    std::vector<Glyph> out;
    for (char32_t cp : eng::DecodeUtf8(utf8)) {
        Glyph g;
        Letter letter = Decompose(cp);
        for (const Pattern& p : kGlyphs) {
            if (p.ch != letter.base) continue;
            // Patterns start at the top but cells count from the baseline: r = 0 gives row 6 and r
            // = 6 gives row 0.
            for (int r = 0; r < Height; ++r)
                for (int c = 0; c < Width; ++c)
                    if (p.rows[r][c] == '#') g.cells.push_back({c, Height - 1 - r});
        }
        if (letter.mark != Mark::None) {
            const char* const* rows = kMarks[int(letter.mark)];
            // Marks above take rows 8 and 7, just over a capital's top row 6; a cedilla takes -1
            // and -2. For 'é' the acute adds column 3 of row 8 and column 2 of row 7 to the cells
            // of 'E'.
            bool below = letter.mark == Mark::Cedilla;
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < Width; ++c)
                    if (rows[r][c] == '#') g.cells.push_back({c, below ? -1 - r : Height + 1 - r});
        }
        // A space moves on 4 columns instead of the default 6; it has no pattern, so its glyph has
        // no cells.
        if (letter.base == ' ') g.advance = 4;
        out.push_back(std::move(g));
    }
    return out;
}

std::string PixelFont::Upper(std::string_view utf8) {
    std::string out;
    for (char32_t cp : eng::DecodeUtf8(utf8)) {
        // Latin-1 capitals lie 32 below their small letters, as in ASCII: 'é' 0xE9 becomes 0xC9,
        // 'É'. The division sign 0xF7 is left out because it would turn into the multiplication
        // sign, and 0xFF because 32 less is 'ß'. Code points outside these ranges, such as 'œ',
        // stay as they are.
        if (cp >= 'a' && cp <= 'z')
            cp -= 32;
        else if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
            cp -= 32;  // Latin-1 small letters to capitals
        else if (cp == 0xFF)
            cp = 0x178;  // ÿ to Ÿ
        eng::AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace metro::content

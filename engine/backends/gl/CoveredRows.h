#pragma once
#include <vector>

namespace eng::gl {

// The rows at the bottom and the top of a picture that opaque interface rectangles cover
// from edge to edge, so that the scene need not be drawn there at all: the rows in between
// are the only ones where it can show. Rectangles are in whole pixels from the bottom left.
class CoveredRows {
public:
    struct Rows {
        int first = 0, last = 0;  // rows [first, last) from the bottom
    };

    CoveredRows();
    void Clear() { rects_.clear(); }
    // Pixels [x0, x1) × [y0, y1) are wholly covered; empty rectangles are left out.
    void Add(int x0, int y0, int x1, int y1);
    // The rows of a width × height picture that are not wholly covered: the full height when
    // nothing covers a whole bottom or top row, first == last when every row is covered.
    Rows Uncovered(int width, int height);

private:
    struct Rect {
        int x0, y0, x1, y1;
    };
    struct Span {
        int x0, x1;
    };
    // Whether the rectangles holding `row` cover it from x = 0 to `width`; `until` becomes
    // the nearest row towards `step` (+1 up, -1 down) that some of them no longer hold.
    bool RowCovered(int row, int width, int step, int& until);

    std::vector<Rect> rects_;
    std::vector<Span> spans_;
};

}  // namespace eng::gl

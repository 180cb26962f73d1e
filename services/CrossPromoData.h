#pragma once

namespace metro {

// Whether a once-only cross-promotion banner has claimed its one showing in this run of the
// application. Not saved.
class CrossPromoData {
public:
    static inline bool isCrossShowed = false;
};

}  // namespace metro

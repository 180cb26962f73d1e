#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace metro {

// A row of stars: the first `n` lit, the rest dim. On a mission tile it shows the mission's
// stars from the records (level > 0); elsewhere its owner sets them.
class StarRow : public eng::Behaviour {
public:
    static inline const eng::Color kOn{1.0f, 0.82f, 0.2f, 1.0f};
    static inline const eng::Color kOff{1.0f, 1.0f, 1.0f, 0.18f};

    std::vector<eng::Ref<eng::Image>> stars;
    int level = 0;  // the mission whose stars it shows; 0: set by its owner

    void Show(int lit);
    // Each time the tile shows: the records may have changed since.
    void OnEnable() override;
};

}  // namespace metro

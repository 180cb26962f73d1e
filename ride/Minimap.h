#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace metro {

// The strip map of the cab: a marker for the next station that slides down toward the
// driver as the train approaches it. The marker's height is the distance ahead divided by
// `multipler`; the map is free for the next station once the marker is `offset` below 0.
class Minimap : public eng::Component {
public:
    eng::Ref<eng::RectTransform> station;  // the marker
    eng::Ref<eng::Text> label;             // the marked station's name
    float offset = 100.0f;
    float multipler = 500.0f;

    bool Empty() const;
    // Marks a station `dist` world units ahead.
    void AddStation(float dist, std::string_view name);
    // Moves the marker down by the distance driven (up when negative).
    void OnTrainMove(float motion);
    // Puts the marked station's marker `dist` world units ahead (negative: behind).
    void ShowDistance(float dist);
    // Nothing marked: the map is empty.
    void Clear();
    // Gives the label room for names up to `bytes` long, so that marking a station during
    // the ride never allocates.
    void ReserveLabel(std::size_t bytes);
};

}  // namespace metro

/*
 * Places the strip map's marker by its anchored height, which is also the record of whether a
 * station is marked. Distances become heights on the way in, and Clear pushes the marker below the
 * limit that Empty tests.
 */
#include "ride/Minimap.h"

#include <string>

namespace metro {

bool Minimap::Empty() const {
    const eng::RectTransform* marker = station.get();
    // Without a marker the map does not count as empty.
    return marker && marker->anchoredPosition().y < -offset;
}

void Minimap::AddStation(float dist, std::string_view name) {
    if (eng::RectTransform* marker = station.get()) {
        eng::Vector2 p = marker->anchoredPosition();
        marker->SetAnchoredPosition({p.x, dist / multipler});
    }
    if (eng::Text* text = label.get()) text->SetText(name);
}

void Minimap::OnTrainMove(float motion) {
    if (Empty()) return;
    if (eng::RectTransform* marker = station.get()) {
        eng::Vector2 p = marker->anchoredPosition();
        marker->SetAnchoredPosition({p.x, p.y - motion / multipler});
    }
}

void Minimap::ShowDistance(float dist) {
    if (eng::RectTransform* marker = station.get()) {
        eng::Vector2 p = marker->anchoredPosition();
        if (p.y != dist / multipler) marker->SetAnchoredPosition({p.x, dist / multipler});
    }
}

void Minimap::Clear() {
    if (eng::RectTransform* marker = station.get()) {
        eng::Vector2 p = marker->anchoredPosition();
        // One unit further down than the limit, because Empty needs strictly less than -offset.
        marker->SetAnchoredPosition({p.x, -offset - 1.0f});
    }
}

void Minimap::ReserveLabel(std::size_t bytes) {
    eng::Text* text = label.get();
    if (!text) return;
    // Copied first, since the blanks overwrite the label's text before it is put back.
    const std::string shown = text->text();
    text->SetText(std::string(bytes, ' '));
    text->SetText(shown);
}

}  // namespace metro

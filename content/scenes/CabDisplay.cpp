/*
 * Copies the state of the ride and its controls into texts, colours and one alpha, once per
 * Refresh. A number passes two filters: FigureOf rounds only when the reading's bits change, and
 * Show writes only when the rounded figure changes. A reference that is not set just leaves its
 * read-out alone.
 */
#include "content/scenes/CabDisplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/FloatBits.h"
#include "ride/MainController.h"
#include "ride/Mesurer.h"
#include "ride/Minimap.h"
#include "ride/SwitchButton.h"

namespace metro::content {

namespace {

// Writes `value` (with `suffix`) into the label when it differs from `shown`.
void Show(eng::Text* label, int value, int& shown, bool all, std::string_view suffix = {}) {
    // `all` forces the first write: a starting figure of 0 equals the initial `shown`, and its
    // label would otherwise stay untouched.
    if (!label || (!all && value == shown)) return;
    shown = value;
    // Sixteen characters hold any int (at most 11 with the sign), and the suffix is cut to 8, so
    // 24 is enough.
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + 16, value).ptr;
    for (char c : suffix.substr(0, 8)) *end++ = c;
    label->SetText(std::string_view(buffer, std::size_t(end - buffer)));
}

}  // namespace

int CabDisplay::SpeedFigure(float kmh) {
    const long v = std::lround(kmh);
    return v == 0 ? 0 : int(v);
}

int CabDisplay::LeverFigure(float value) {
    // Clamped before rounding, so the figure stays within 0 to 100: 0.456 gives 46.
    return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 100.0f));
}

template <class Round>
int CabDisplay::FigureOf(Figure& f, float reading, Round round) {
    const std::uint32_t bits = eng::FloatBits(reading);
    // A fresh Figure has `from` 0, which is also the bit pattern of 0.0f, so `known` tells the two
    // apart.
    if (!f.known || f.from != bits) {
        f.shown = round(reading);
        f.from = bits;
        f.known = true;
    }
    return f.shown;
}

void CabDisplay::Refresh(bool all) {
    if (const Mesurer* m = speedometre.get())
        Show(speed_figures.get(), FigureOf(speed_, m->Value(), SpeedFigure), shown_speed_, all);
    if (const eng::Slider* s = speed_lever.get())
        Show(speed_lever_figures.get(),
             FigureOf(speed_lever_value_, s->normalizedValue(), LeverFigure), shown_speed_lever_,
             all, "%");
    if (const eng::Slider* s = brake_lever.get())
        Show(brake_lever_figures.get(),
             FigureOf(brake_lever_value_, s->normalizedValue(), LeverFigure), shown_brake_lever_,
             all, "%");
    if (const SwitchButton* d = direction.get()) {
        if (eng::Text* f = forward_letter.get()) f->SetColor(d->isOn ? unlit : lit);
        if (eng::Text* r = reverse_letter.get()) r->SetColor(d->isOn ? lit : unlit);
    }
    if (const MainController* mc = ride.get())
        if (eng::Image* icon = lights_icon.get()) icon->SetColor(mc->lights_on ? lit : unlit);
    // The marker is solid while the station is ahead and fades over the stretch past it
    // that the map still follows; an empty map shows no marker at all.
    if (const Minimap* map = minimap.get()) {
        if (eng::CanvasGroup* group = marker_group.get()) {
            const eng::RectTransform* marker = map->station.get();
            float alpha = 0.0f;
            if (marker && !map->Empty()) {
                const float y = marker->anchoredPosition().y;
                // With an offset of 120, a marker at y = -30 gets 0.75 and one at -120 or lower
                // gets 0. Any y above zero clamps to 1.
                alpha = map->offset > 0.0f ? std::clamp(1.0f + y / map->offset, 0.0f, 1.0f) : 1.0f;
            }
            if (group->alpha() != alpha) group->SetAlpha(alpha);
        }
    }
}

}  // namespace metro::content

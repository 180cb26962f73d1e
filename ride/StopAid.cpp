/*
 * Shows how far the train is from its next stop sign through a plate's colour, a text and marks on
 * a vertical strip. Each Update asks the ride controller for the sign, hides the aid when there is
 * no stop to make, and otherwise turns the signed distance into one state that picks the colour
 * and wording.
 */
#include "ride/StopAid.h"

#include <cmath>

#include "ride/MainController.h"
#include "rules/TextFormat.h"

namespace metro {

namespace {

constexpr float kStanding = 0.1f;  // the ride's own threshold for a standing train

void Activate(const eng::Ref<eng::GameObject>& object, bool on) {
    if (eng::GameObject* g = object.get(); g && g->activeSelf() != on) g->SetActive(on);
}

}  // namespace

// Joins two scales: a fixed one up to near_metres, then the rest of the strip squeezed to reach
// its top at range. With height 400, train_y 50, near_metres 20, 10 pixels per metre and range
// 120, 70 m gives 200 + 50 / 100 * 150 + 50 = 325.
float StopAid::SignY(float metres) const {
    const float near_top = near_metres * near_pixels_per_metre;
    float y = 0.0f;
    if (metres <= near_metres) {
        y = metres * near_pixels_per_metre;
    } else {
        const float rest = height - train_y - near_top;
        const float far = range > near_metres ? range - near_metres : 1.0f;
        y = near_top + (metres - near_metres) / far * rest;
    }
    y += train_y;
    return y < 0.0f ? 0.0f : (y > height ? height : y);
}

void StopAid::Start() {
    ReserveText(readout.get(), 48);
    ReserveText(verdict.get(), 48);
    Show(false);
}

void StopAid::Show(bool shown) {
    Activate(panel, shown);
    Activate(strip, shown);
    if (!shown) Activate(verdict_box, false);
}

void StopAid::Update() {
    const MainController* mc = ride.get();
    // Under a screen that holds the ride (the introduction, pause, a result) there is no
    // stop to make, and the plate would sit under that screen's panel.
    if (!mc || mc->HoldShown()) {
        state_ = State::Hidden;
        Show(false);
        return;
    }
    struct {
        Station* station = nullptr;
        float distance = 0.0f;
    } sign;
    mc->NextStopSign(range, sign.station, sign.distance);
    const float zone = sign.station ? sign.station->stop_distance_offset : 0.0f;
    // Once the stop is made there, the station's aid has done its work: it goes as the
    // train pulls away.
    if (mc->stop_on_station) stopped_at_ = sign.station;
    // Forgets the stop once another sign, or none, comes next, so a later visit to the same
    // station shows the aid again.
    if (sign.station != stopped_at_.get()) stopped_at_ = nullptr;
    const bool done = sign.station && stopped_at_ && !mc->stop_on_station;
    if (!sign.station || done || sign.distance > range || sign.distance < -range) {
        state_ = State::Hidden;
        distance_ = 0.0f;
        Show(false);
        return;
    }
    distance_ = sign.distance;
    const float d = sign.distance;
    // Tested first so that a sign just passed can still be in the zone, whose edge is excluded:
    // with a zone of 3, -2 is InZone and -3 is Past.
    if (std::fabs(d) < zone)
        state_ = State::InZone;
    else if (d < 0.0f)
        state_ = State::Past;
    else if (d <= close_distance)
        state_ = State::Close;
    else
        state_ = State::Far;
    Show(true);

    // Indexed by the state's number, so the order must follow the enum's.
    const eng::Color colors[] = {far_color, far_color, close_color, zone_color, past_color};
    if (eng::Graphic* p = plate.get()) p->SetColor(colors[int(state_)]);
    const int metres = int(std::lround(std::fabs(d)));
    // Passed distances become -metres - 1 to stay distinct from those ahead even at zero: 5 m past
    // gives -6. The text is rebuilt only when this number changes.
    const int shown = d < 0.0f && state_ != State::InZone ? -metres - 1 : metres;
    if (shown != shown_metres_) {
        shown_metres_ = shown;
        if (d < 0.0f && state_ != State::InZone)
            SetNumberText(readout.get(), metres, "", " m past the sign");
        else
            SetNumberText(readout.get(), metres, "", " m to stop");
    }
    if (eng::RectTransform* s = sign_mark.get()) {
        const eng::Vector2 at = s->anchoredPosition();
        s->SetAnchoredPosition({at.x, SignY(d)});
    }
    if (eng::RectTransform* z = zone_mark.get()) {
        // Both edges go through SignY, so the band follows the strip's change of scale and its
        // clamping.
        const float top = SignY(d + zone), bottom = SignY(d - zone);
        const eng::Vector2 at = z->anchoredPosition();
        z->SetAnchoredPosition({at.x, 0.5f * (top + bottom)});
        z->SetSizeDelta({z->sizeDelta().x, top - bottom});
    }

    // Standing in the station outside the zone: which way it is off.
    const bool standing = std::fabs(mc->move_speed) < kStanding && !mc->stop_on_station &&
                          mc->station_now.get() == sign.station;
    const bool off = standing && state_ != State::InZone;
    Activate(verdict_box, off);
    if (off) {
        // -1 covers every distance past the sign, whose text has no number; metres is never
        // negative, so the two cannot clash.
        const int said = d < 0.0f ? -1 : metres;
        if (said != verdict_metres_) {
            verdict_metres_ = said;
            if (d >= 0.0f)
                SetNumberText(verdict.get(), metres, "STOP SHORT \xE2\x80\x94 ", " m TO GO");
            else if (eng::Text* v = verdict.get())
                v->SetText("PAST THE SIGN");
        }
    }
}

}  // namespace metro

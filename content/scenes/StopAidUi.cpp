#include "content/scenes/StopAidUi.h"

#include "content/scenes/CabSprites.h"
#include "content/scenes/UiBuild.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "ride/StopAid.h"

namespace metro::content {

namespace {

using eng::Color;

const Color kText(0.96f, 0.96f, 0.92f, 1.0f);
const Color kRail(0.55f, 0.62f, 0.7f, 1.0f);
const Color kSign(1.0f, 0.28f, 0.22f, 1.0f);
const Color kZone(0.25f, 0.85f, 0.35f, 0.55f);
const Color kGold(1.0f, 0.82f, 0.3f, 1.0f);

}  // namespace

void BuildStopAid(MainController& mc, eng::Transform& canvas) {
    eng::GameObject& root = eng::GameObject::Create("StopAid", &canvas);
    StopAid& aid = root.AddComponent<StopAid>();

    // The plate at the top of the view, under a timed mission's countdown and clear of the
    // coin counter and the pause button.
    eng::RectTransform& plate_box = ui::Box("StopDistance", canvas, {0.5f, 1}, {0, -94}, {340, 56});
    eng::Image& plate = ui::Sliced(ui::Fill(plate_box, Color::white()), CabSprites::TintPlate());
    plate.SetRaycastTarget(false);
    eng::Text& readout = ui::Label(ui::Stretch("Text", plate_box.transform()), "", 30, kText);
    readout.SetFontStyle(eng::FontStyle::Bold);
    readout.SetRaycastTarget(false);

    // The verdict of a train standing outside the zone, under the plate and left of centre,
    // clear of the strips; the penalty popup and the cab's hints come under it.
    eng::RectTransform& verdict_box =
        ui::Box("StopVerdict", canvas, {0.5f, 1}, {-90, -154}, {560, 62});
    ui::Sliced(ui::Fill(verdict_box, Color(0.1f, 0.1f, 0.12f, 0.88f)), CabSprites::TintPlate(),
               Color(0.1f, 0.1f, 0.12f, 0.88f))
        .SetRaycastTarget(false);
    eng::Text& verdict = ui::Label(ui::Stretch("Text", verdict_box.transform()), "", 30, kGold);
    verdict.SetFontStyle(eng::FontStyle::Bold);
    verdict.SetRaycastTarget(false);

    // The zoomed strip, left of the strip map: the train's mark at its foot, the sign's mark
    // coming down to it with the stop zone around it.
    eng::RectTransform& strip = ui::Box("StopStrip", canvas, {1, 0}, {-358, 212}, {76, aid.height});
    ui::Sliced(ui::Fill(strip, Color::clear()), CabSprites::PanelPlate(), Color(1, 1, 1, 0.55f))
        .SetRaycastTarget(false);
    eng::Transform& st = strip.transform();
    ui::Fill(ui::Box("Rail", st, {0.5f, 0}, {0, 4}, {4, aid.height - 30}), kRail)
        .SetRaycastTarget(false);
    eng::RectTransform& zone = ui::Box("Zone", st, {0.5f, 0}, {0, 0}, {46, 10});
    zone.SetPivot({0.5f, 0.5f});
    ui::Fill(zone, kZone).SetRaycastTarget(false);
    eng::RectTransform& sign = ui::Box("Sign", st, {0.5f, 0}, {0, 0}, {62, 4});
    sign.SetPivot({0.5f, 0.5f});
    ui::Fill(sign, kSign).SetRaycastTarget(false);
    // The word stands just left of the mark: over it, red on red, it could not be read.
    eng::Text& stop_word =
        ui::Label(ui::Box("Stop", sign.transform(), {0.5f, 0.5f}, {-56, 0}, {46, 18}), "STOP", 14,
                  kSign, eng::TextAnchor::MiddleRight);
    stop_word.SetRaycastTarget(false);
    // The train's mark hangs below its nose, which is where the distance is measured from.
    ui::Fill(ui::Box("Train", st, {0.5f, 0}, {0, aid.train_y - 24}, {20, 24}), kGold,
             CabSprites::TrainMark())
        .SetRaycastTarget(false);
    ui::Label(ui::Box("Range", st, {0.5f, 1}, {0, -10}, {72, 18}), "150 m", 14, kRail)
        .SetRaycastTarget(false);

    aid.ride = &mc;
    aid.panel = &plate_box.gameObject();
    aid.plate = &plate;
    aid.readout = &readout;
    aid.verdict_box = &verdict_box.gameObject();
    aid.verdict = &verdict;
    aid.strip = &strip.gameObject();
    aid.sign_mark = &sign;
    aid.zone_mark = &zone;
}

}  // namespace metro::content

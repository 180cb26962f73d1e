#include "content/scenes/CabHintUi.h"

#include "content/scenes/CabSprites.h"
#include "content/scenes/UiBuild.h"
#include "engine/scene/GameObject.h"
#include "ride/CabHint.h"
#include "ride/MainController.h"

namespace metro::content {

void BuildCabHint(MainController& mc, eng::Transform& canvas) {
    const eng::Color plate(0.12f, 0.1f, 0.08f, 0.9f);
    // Left of centre like the stop aid's verdict, so it stays clear of the stop strip and
    // the strip map; last in the column under the countdown (plate, verdict, penalty).
    eng::RectTransform& box = ui::Box("CabHint", canvas, {0.5f, 1}, {-90, -284}, {560, 54});
    ui::Sliced(ui::Fill(box, plate), CabSprites::TintPlate(), plate).SetRaycastTarget(false);
    eng::Text& label =
        ui::Label(ui::Stretch("Text", box.transform()), "", 24, eng::Color(1.0f, 0.9f, 0.6f, 1.0f));
    label.SetFontStyle(eng::FontStyle::Bold);
    label.SetResizeTextForBestFit(true);
    label.SetResizeTextMinSize(16);
    label.SetResizeTextMaxSize(24);
    label.SetRaycastTarget(false);
    box.gameObject().AddComponent<CabHint>([&](CabHint& h) {
        h.ride = &mc;
        h.panel = &box.gameObject();
        h.label = &label;
    });
}

}  // namespace metro::content

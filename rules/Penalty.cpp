/*
 * Shows a penalty at full alpha and leaves the fading and hiding to a coroutine.
 */
#include "rules/Penalty.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "rules/TextFormat.h"

namespace metro {

void Penalty::Show(std::string_view type, int value) {
    if (eng::Text* t = type_label.get()) t->SetText(type);
    SetNumberText(value_label.get(), value);
    if (eng::CanvasGroup* g = alpha_group.get()) g->SetAlpha(1.0f);
    gameObject().SetActive(true);
    // A fade left over from the previous penalty would keep lowering the alpha and switch the
    // popup off too early.
    StopAllCoroutines();
    StartCoroutine(cr_Hide());
}

eng::Routine Penalty::cr_Hide() {
    float tt_hide = 1.0f;
    co_await eng::WaitForSeconds{3.0f};
    // The seconds left serve as the alpha too, so the fade takes one second.
    while (tt_hide > 0.0f) {
        if (eng::CanvasGroup* g = alpha_group.get()) g->SetAlpha(tt_hide);
        tt_hide -= eng::Time::deltaTime();
        co_await eng::NextFrame{};
    }
    gameObject().SetActive(false);
}

}  // namespace metro

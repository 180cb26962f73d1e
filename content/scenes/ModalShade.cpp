/*
 * Works out afresh each frame whether the sheet should be up, so whoever closes a panel or ends an
 * ad needs no call here.
 */
#include "content/scenes/ModalShade.h"

namespace metro::content {

void ModalShade::Follow() {
    eng::GameObject* sheet = shade.get();
    if (!sheet) return;
    const MainController* mc = ride.get();
    bool shown = mc && mc->HeldByAd();
    for (const eng::Ref<eng::GameObject>& p : panels) {
        if (shown) break;
        const eng::GameObject* g = p.get();
        shown = g && g->activeSelf();
    }
    if (sheet->activeSelf() != shown) sheet->SetActive(shown);
}

}  // namespace metro::content

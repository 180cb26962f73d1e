/*
 * Fits registered pieces to a canvas that is short of the reference height. Update() measures the
 * shortfall and runs Apply() when it differs from the one last applied. Apply() works from sizes,
 * heights and font sizes captured the first time it meets a piece, not from the current ones, so
 * repeated passes don't add up and a canvas that grows back restores the layout.
 */
#include "content/scenes/ShortScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "content/scenes/UiBuild.h"
#include "engine/ui/ExactComponent.h"
#include "engine/ui/Text.h"

namespace metro::content {

namespace {
constexpr float kReferenceHeight = 720.0f;
constexpr float kMostSqueeze = kReferenceHeight - ui::kSmallestCanvas.y;
}  // namespace

float ShortScreenLayout::Squeeze() const {
    const eng::RectTransform* c = canvas.get();
    if (!c) c = eng::ExactComponent<eng::RectTransform>(gameObject());
    if (!c) return 0;
    eng::Canvas* root = root_.get();
    if (!root || &root->gameObject() != &c->gameObject()) {
        root = eng::ExactComponent<eng::Canvas>(c->gameObject());
        root_ = root;
    }
    // A root canvas's rectangle is the screen in canvas units.
    const float h = root && root->isRootCanvas() ? root->size().y : c->rect().height;
    return std::clamp(kReferenceHeight - h, 0.0f, kMostSqueeze);
}

void ShortScreenLayout::Update() {
    // A piece added after Start() waits here until the canvas height next changes.
    if (Squeeze() != applied_) Apply();
}

void ShortScreenLayout::Apply() {
    // The pieces as authored, read once, before anything here moved them.
    for (std::size_t i = authored_.size(); i < pieces.size(); ++i) {
        const eng::RectTransform* r = pieces[i].rect.get();
        const eng::Text* t = r ? r->gameObject().GetComponent<eng::Text>() : nullptr;
        // A dead reference still gets an entry, because authored_ and pieces are matched by index:
        // pieces may be appended, but not reordered or removed.
        authored_.push_back(
            r ? Authored{r->sizeDelta(), r->anchoredPosition(), t ? t->fontSize() : 0}
              : Authored{});
    }
    applied_ = Squeeze();
    const float share = applied_ / kMostSqueeze;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        eng::RectTransform* r = pieces[i].rect.get();
        if (!r) continue;
        const Authored& a = authored_[i];
        switch (pieces[i].change) {
            case Change::Height:
                r->SetSizeDelta({a.size.x, a.size.y - pieces[i].by * share});
                break;
            case Change::Lower: {
                // Only the height is ours: the sides may be mirrored (swapped levers).
                const eng::Vector2 now = r->anchoredPosition();
                r->SetAnchoredPosition({now.x, a.position.y - pieces[i].by * share});
                break;
            }
            case Change::Font:
                if (eng::Text* t = r->gameObject().GetComponent<eng::Text>())
                    t->SetFontSize(a.font - int(std::lround(pieces[i].by * share)));
                break;
            case Change::Hide: {
                // Here `by` is a threshold in canvas units and not scaled by share: with 40, the
                // piece shows at a squeeze of 39 and hides at 40.
                const bool shown = applied_ < pieces[i].by;
                if (r->gameObject().activeSelf() != shown) r->gameObject().SetActive(shown);
                break;
            }
        }
    }
}

}  // namespace metro::content

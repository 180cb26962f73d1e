/*
 * Polls the gold every frame against the last amount written.
 */
#include "menu/GoldLabel.h"

#include "rules/StaticData.h"
#include "rules/TextFormat.h"

namespace metro {

void GoldLabel::OnEnable() {
    // No amount of zero or more equals -1, so enabling rewrites the label.
    shown_ = -1;
    Show();
}

void GoldLabel::Update() {
    Show();
}

void GoldLabel::Show() {
    if (StaticData::gold == shown_) return;
    shown_ = StaticData::gold;
    SetNumberText(label.get(), shown_);
}

}  // namespace metro

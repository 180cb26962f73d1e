#include "menu/UpgradeItem.h"

#include "rules/StaticData.h"
#include "rules/TextFormat.h"

namespace metro {

namespace {

// A track is at its top when no further price is offered: level + 1 has reached the number of
// prices. A level beyond that (only a damaged store could give one) counts as the top too.
bool AtTop(const Upgrade& u) {
    return u.level + 1 >= int(u.prices.size());
}

}  // namespace

Upgrade* UpgradeItem::Track() const {
    auto it = StaticData::Upgrades.find(type);
    return it == StaticData::Upgrades.end() ? nullptr : &it->second;
}

int UpgradeItem::GetPrice() const {
    const Upgrade* u = Track();
    if (!u || u->level < 0 || AtTop(*u)) return 0;
    return u->prices[std::size_t(u->level)];
}

void UpgradeItem::OnEnable() {
    if (started_) return;
    started_ = true;
    UpdateButton();
    SetNumberText(money.get(), StaticData::gold);
}

void UpgradeItem::UpdateButton() {
    const Upgrade* u = Track();
    if (!u) return;
    if (AtTop(*u)) {
        if (eng::GameObject* b = buy_button.get()) b->SetActive(false);
    } else {
        SetNumberText(price_label.get(), GetPrice());
    }
    SetNumberText(level_label.get(), static_cast<long long>(u->level) + 1, "LEVEL ");
}

void UpgradeItem::BuyClick() {
    Upgrade* u = Track();
    // The top level has no buy button; a tap that still arrives there charges nothing.
    if (!u || u->level < 0 || AtTop(*u)) return;
    const int price = GetPrice();
    if (StaticData::gold < price) return;
    StaticData::gold -= price;
    ++u->level;
    UpdateButton();
    SetNumberText(money.get(), StaticData::gold);
    StaticData::Save();
}

}  // namespace metro

#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace metro {

// The coin counter of free ride: shows whatever amount was last written to it.
class MoneyIndicator : public eng::Behaviour {
public:
    eng::Ref<eng::Text> label;

    int Money() const { return money; }
    void SetMoney(int value);

private:
    int money = 0;
};

}  // namespace metro

/*
 * Keeps the amount and its label in step.
 */
#include "rules/MoneyIndicator.h"

#include "rules/TextFormat.h"

namespace metro {

void MoneyIndicator::SetMoney(int value) {
    money = value;
    SetNumberText(label.get(), value);
}

}  // namespace metro

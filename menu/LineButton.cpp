#include "menu/LineButton.h"

#include "rules/StaticData.h"

namespace metro {

void LineButton::OnEnable() {
    if (eng::Image* i = img.get()) i->SetSprite(id > StaticData::LastLine ? close : open);
}

}  // namespace metro

#include "rules/game/NewRecordBadge.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "rules/game/RideLog.h"

namespace metro {

void NewRecordBadge::Update() {
    eng::Text* t = text.get();
    if (!t) return;
    const RideLog* log = RideLog::Instance.get();
    const bool record = log && (log->report().new_time_record || log->report().new_stop_record);
    t->SetEnabled(record);
    if (!record) return;
    // The result screen holds the game clock; the pulse follows real frames.
    const float s = 1.0f + 0.08f * std::sin(eng::Time::unscaledTime() * 2.0f * 3.14159265f);
    t->transform().SetLocalScale({s, s, 1.0f});
}

}  // namespace metro

#pragma once

namespace eng {

// What the game was built for.
enum class RuntimePlatform { Linux, Web, Other };

}  // namespace eng

#pragma once
#include <string>
#include <string_view>

namespace metro {

// What the browser tests may ask the running page (only with its test switch): where an
// object is on the screen, and the cab's state, as one JSON object. Positions are screen
// pixels from the bottom-left, as the engine's pointers use them, with the screen's size, so
// that a test can touch them as a player would.
//   "object NAME": {"x","y","w","h","screen":[w,h]} of the first active object of that
//                  name with a rectangle, or null;
//   "cab":         {"kmh","station","sign","ahead","stopped","speed":{"x","y","value"},
//                  "brake":{…},"doors":{"x","y"},"tutorial","popup":{"x","y"}|null,
//                  "screen":[w,h]}, or null outside a ride. "cab A|B" leaves the stop
//                  signs of stations A and B out (the ones the test has stopped at);
//   "announcements": {"wanted","loaded","missing","loading","said","playing","last"} of the
//                  ride's station announcements (see Announcer), or null outside a ride;
//   "pref KEY":    the preference's value as the game holds it, or null;
//   "heap":        {"size","taken","used"}: bytes of WebAssembly memory, of it taken by the
//                  allocator so far, and allocated now.
std::string QueryWebTestProbe(std::string_view what);

}  // namespace metro

#pragma once

namespace metro {

// "RenderCheck": a small built-in scene that exercises the whole desktop picture without
// the game's content: a lit tunnel of boxes with two tracks, lamps, a headlight (spot) that
// leaves the signal's layer alone, fog, a see-through pane, and over it an interface with
// a dial, a needle, a lever, a button, a faded group and text with accents. The camera
// rides along the tunnel; H or the button switches the headlight. It is a tool for
// screenshots and benchmarks, not game content.
void RegisterRenderCheckScene();

inline constexpr const char* kRenderCheckScene = "RenderCheck";

}  // namespace metro

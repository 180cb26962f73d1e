#pragma once

namespace metro::content {

// Makes the run's interface sound board (UiSounds, with the volume settings' follower) if
// there is none yet; it outlives scene changes. Every scene builder calls it.
void EnsureUiSounds();

}  // namespace metro::content

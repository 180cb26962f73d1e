/*
 * Copies the gains from GameSettings into the mixer on Awake, then again whenever a volume or mute
 * setting changes.
 */
#include "audio/SoundVolumes.h"

#include "audio/SoundGroup.h"
#include "engine/audio/AudioMixer.h"

namespace metro {

void SoundVolumes::Apply() {
    eng::AudioMixer::SetGain(int(SoundGroup::Effects), GameSettings::FxGain());
    eng::AudioMixer::SetGain(int(SoundGroup::Ambience), GameSettings::AmbienceGain());
}

void SoundVolumes::Awake() {
    Apply();
    GameSettings::Changed().Add(this, &SoundVolumes::OnChanged);
}

void SoundVolumes::OnDestroy() {
    // Undoes the Add in Awake, so that a later change doesn't call a destroyed component.
    GameSettings::Changed().Remove(this, &SoundVolumes::OnChanged);
}

void SoundVolumes::OnChanged(GameSettings::Setting setting) {
    using S = GameSettings::Setting;
    if (setting == S::FxVolume || setting == S::AmbienceVolume || setting == S::Mute) Apply();
}

}  // namespace metro

/*
 * Brings the pause popup's toggles and backdrop up to date when it is enabled, and passes toggle
 * clicks on to the settings. Sound goes through the scene's AudioManager if there is one and
 * through the stored setting if not, for reading and writing alike; vibration goes straight to
 * GeneralSettings.
 */
#include "game/ui/PausePopup.h"

#include "engine/ui/Image.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CustomToggle.h"
#include "game/visuals/ColorTheme.h"

namespace game {

void TintPopupBackground(engine::Image* background) {
    if (!background) return;
    const engine::Color top = ColorTheme::Current.backTop;
    background->color = engine::Color(top.r, top.g, top.b, ColorTheme::POPUP_BG_ALPHA);
}

void PausePopup::OnEnable() {
    const AudioManager* audio = AudioManager::Instance(GetScene());
    if (soundToggle)
        soundToggle->UpdateState(audio ? audio->SoundEnabled() : AudioManager::SoundIsOnSetting(GetScene()));
    if (vibrationToggle) vibrationToggle->UpdateState(GeneralSettings::VibrationEnabled(GetScene()));
    TintPopupBackground(background);
}

void PausePopup::OnSoundToggleClick(bool isOn) {
    AudioManager* audio = AudioManager::Instance(GetScene());
    if (audio) audio->SetSoundEnabled(isOn);
    else AudioManager::SetSoundIsOnSetting(GetScene(), isOn);
    // Shows what the manager reports after the change rather than what was asked for; without a
    // manager the requested value is all there is.
    if (soundToggle) soundToggle->UpdateState(audio ? audio->SoundEnabled() : isOn);
    // Called after the change, so it runs under the new sound setting.
    if (audio) audio->Button();
}

void PausePopup::OnVibroToggleClick(bool isOn) {
    GeneralSettings::SetVibrationEnabled(GetScene(), isOn);
    if (vibrationToggle) vibrationToggle->UpdateState(isOn);
    if (AudioManager* audio = AudioManager::Instance(GetScene())) audio->Button();
}

}  // namespace game

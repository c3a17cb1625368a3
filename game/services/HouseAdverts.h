#pragma once
// Draws the simulated network's house adverts with the UI layer, on a canvas
// above everything else: the full-screen card of an interstitial (its close
// button after the countdown) or of a rewarded video (a countdown to the
// reward, closable at any time), and the banner strip at the bottom. It also
// advances the SDK on real time, since game time stands still under a card.
// Main thread.

#include <string>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
class PlatformServices;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class SimulatedMediationSdk;

class HouseAdverts : public engine::Component {
public:
    // Required links, checked at Start.
    SimulatedMediationSdk* sdk = nullptr;  // scene-set
    engine::Node* card = nullptr;          // scene-set, with the texts and button below
    engine::Text* title = nullptr;
    engine::Text* countdown = nullptr;
    engine::Node* closeButton = nullptr;
    bool hideBanner = false;  // the floor editors show no banner over what is being edited
    engine::Node* banner = nullptr;
    engine::PlatformServices* platform = nullptr;  // scene-set; optional: the overlay's internet switch

    void DeclareLinks(engine::Links& links) const override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    // The overlay's switches for the simulated network: fill rate, injected
    // failure, internet on or off.
    void CustomGUI_OnDebugGUI();
    // Where a patient player presses to close the card: only once closing
    // loses nothing (an interstitial's close button shows, a rewarded
    // countdown has run out). False otherwise.
    bool PatientClosePoint(engine::Vec2& screenPoint) const;
    void Close();

private:
    void Refresh();
    engine::EventToken guiToken;
    int shownKind = -1;
    int shownSeconds = -1;
};

}  // namespace game

/*
 * Assembles a scene's analytics, remote configuration, advertising, attribution and notification
 * managers, plus a built-in advert view. Two helpers prepare inputs for the main builder: one
 * reads the resource settings, the other makes the remote configuration service, which the builder
 * takes as a plain pointer, so the caller keeps it alive. Each manager is added to an inactive
 * node, given its fields and only then woken. Advertising gets a factory for its mediation rather
 * than a finished object, and the choice between the debug and the network kind is made here.
 */
#include "game/scene/ServicesAssembly.h"

#include <filesystem>

#include "engine/platform/PlatformServices.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/scene/ShellPrefabs.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AttributionManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/DebugMediation.h"
#include "game/services/HouseAdverts.h"
#include "game/services/LocalNotificationController.h"
#include "game/services/MediationSettings.h"
#include "game/services/NetworkMediation.h"
#include "game/services/SimulatedMediationSdk.h"
#include "game/util/ResourceSettings.h"
#include "game/visuals/VisualPrefabs.h"
#include "game/services/RemoteConfigManager.h"
#include "engine/io/Paths.h"

namespace game {

namespace {
// Components added to the returned node do not wake until the caller has set their fields and
// calls SetActive(true). A node left without that call stays asleep.
engine::Node& Dormant(engine::Scene& scene, const char* name) {
    engine::Node& node = scene.CreateNode(name);
    node.SetActive(false);
    return node;
}

constexpr int HOUSE_ADVERTS_CANVAS_ORDER = 100;  // above the HUD and every popup

// Anchors on opposite corners with a zero size delta make the node exactly as large as its parent,
// whatever the screen's shape.
engine::RectTransform& Stretch(engine::Node& node) {
    auto& rt = node.AddComponent<engine::RectTransform>();
    rt.anchorMin = engine::Vec2(0.0f);
    rt.anchorMax = engine::Vec2(1.0f);
    rt.sizeDelta = engine::Vec2(0.0f);
    return rt;
}

// One point serves as both anchors and the pivot, so the position is the distance between the same
// point of node and parent. The badge, with anchor (0.5, 1) and position (0, -220), has its top
// edge 220 below the card's top.
engine::RectTransform& Anchored(engine::Node& node, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    auto& rt = node.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// Adds only the text; the node gets its rectangle from Stretch or Anchored beforehand. The reserve
// leaves room for short texts that change while shown, such as the countdown.
engine::Text& Label(engine::Node& node, float size, engine::Color color) {
    auto& text = node.AddComponent<engine::Text>();
    text.fontSize = size;
    text.bold = true;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = color;
    text.wrap = true;
    text.text.reserve(32);
    return text;
}

// The cards and the banner strip of the house adverts.
HouseAdverts& MakeHouseAdverts(engine::Scene& scene, SimulatedMediationSdk& sdk) {
    engine::Node& canvas = MakeCanvas(scene, nullptr, "HouseAdverts", HOUSE_ADVERTS_CANVAS_ORDER);
    HouseAdverts& view = canvas.AddComponent<HouseAdverts>();
    view.sdk = &sdk;
    const engine::Color ink(0.96f, 0.97f, 1.0f, 1.0f);
    const engine::Color accent(1.0f, 0.74f, 0.18f, 1.0f);

    engine::Node& card = canvas.CreateChild("Card");
    Stretch(card);
    card.AddComponent<engine::Image>().color = engine::Color(0.06f, 0.08f, 0.16f, 0.97f);  // catches every touch
    engine::Node& panel = card.CreateChild("Panel");
    Anchored(panel, engine::Vec2(0.5f), engine::Vec2(0.0f, 80.0f), engine::Vec2(860.0f, 860.0f));
    // The popups' look: a rounded panel, a round white close button with the close icon.
    auto& panelImage = panel.AddComponent<engine::Image>();
    panelImage.sprite = engine::Sprite::Rounded(64.0f);
    panelImage.color = engine::Color(0.16f, 0.22f, 0.42f, 1.0f);
    // Touches on the panel go through to the full-screen card behind it, which takes them.
    panelImage.raycastTarget = false;
    engine::Node& badge = card.CreateChild("Badge");
    Anchored(badge, engine::Vec2(0.5f, 1.0f), engine::Vec2(0.0f, -220.0f), engine::Vec2(900.0f, 90.0f));
    Label(badge, 46.0f, accent).text = "HOUSE ADVERT";
    engine::Node& title = card.CreateChild("Title");
    Anchored(title, engine::Vec2(0.5f), engine::Vec2(0.0f, 300.0f), engine::Vec2(780.0f, 260.0f));
    // The view keeps pointers to the title and the countdown because it fills them in; the badge
    // and the body text are fixed here.
    view.title = &Label(title, 72.0f, ink);
    engine::Node& body = card.CreateChild("Body");
    Anchored(body, engine::Vec2(0.5f), engine::Vec2(0.0f, 20.0f), engine::Vec2(760.0f, 300.0f));
    Label(body, 48.0f, ink).text = "New themes and ball skins wait in the shop. Keep climbing!";
    engine::Node& countdown = card.CreateChild("Countdown");
    Anchored(countdown, engine::Vec2(0.5f), engine::Vec2(0.0f, -260.0f), engine::Vec2(760.0f, 120.0f));
    view.countdown = &Label(countdown, 64.0f, accent);
    // A child of the card and not of the panel, but both are anchored to the card's centre, so
    // their distance is constant. The panel's corner is at (0 + 430, 80 + 430) = (430, 510); the
    // button's centre at (400, 480) lies 30 inside it on both axes, and its half size of 75 lets
    // it stick out by 45.
    engine::Node& close = card.CreateChild(std::string(ButtonNames::ADVERT_CLOSE));
    // On the panel's top right corner, wherever the screen's height puts the panel.
    Anchored(close, engine::Vec2(0.5f), engine::Vec2(400.0f, 480.0f), engine::Vec2(150.0f, 150.0f));
    auto& closeImage = close.AddComponent<engine::Image>();
    closeImage.sprite = engine::Sprite::Shape(engine::SpriteShape::Circle);
    closeImage.color = engine::Color(1.0f);
    auto& closeButton = close.AddComponent<engine::Button>();
    closeButton.pressedScale = 0.93f;
    closeButton.onClick.Subscribe([&view] { view.Close(); });
    engine::Node& closeIcon = close.CreateChild("Icon");
    Anchored(closeIcon, engine::Vec2(0.5f), engine::Vec2(0.0f), engine::Vec2(80.0f, 80.0f));
    auto& icon = closeIcon.AddComponent<engine::Image>();
    icon.sprite = engine::Sprite::FromIcon(engine::Icon::Close);
    icon.color = engine::Color(0.13f, 0.14f, 0.2f, 1.0f);
    // The icon lets the press through to the white circle, which belongs to the button.
    icon.raycastTarget = false;
    view.card = &card;
    view.closeButton = &close;
    // Card and banner are hidden separately, so the view can show either one without the other.
    card.SetActive(false);

    engine::Node& banner = canvas.CreateChild("Banner");
    // Anchor and pivot at the bottom centre: the strip rises 150 from the lower screen edge.
    Anchored(banner, engine::Vec2(0.5f, 0.0f), engine::Vec2(0.0f), engine::Vec2(1080.0f, 150.0f));
    banner.AddComponent<engine::Image>().color = engine::Color(0.1f, 0.12f, 0.2f, 0.95f);
    engine::Node& bannerText = banner.CreateChild("Label");
    Stretch(bannerText);
    Label(bannerText, 44.0f, accent).text = "UPSLING  -  pull, release, climb";
    view.banner = &banner;
    banner.SetActive(false);
    return view;
}

}  // namespace

// The bundled scene folder is the base for the fetched values. With an empty data folder the cache
// path keeps its default, so no path is built from an empty folder name.
std::unique_ptr<RemoteConfigService> MakeRemoteConfigService(const ServicesSettings& settings,
                                                             const engine::PlatformServices& platform,
                                                             const std::string& dataDir) {
    RemoteConfigSettings remote;
    remote.url = settings.remoteConfigUrl;
    remote.baseFolder = (std::filesystem::path(engine::Paths::AssetsPath()) / "scene").string();
    remote.timeoutSeconds = settings.fetchTimeoutSeconds;
    if (!dataDir.empty()) remote.cachePath = (std::filesystem::path(dataDir) / "remote_config_cache.json").string();
    return std::make_unique<RemoteConfigService>(remote, platform);
}

// All or nothing: the first file that cannot be read ends the loading, so the error text comes
// from that file and the second is not tried after the first fails.
std::optional<ResourceFiles> LoadResourceFiles(std::string& error) {
    auto mediation = ReadResourceSettings<MediationSettings>(error);
    if (!mediation) return std::nullopt;
    auto attribution = ReadResourceSettings<AttributionSettings>(error);
    if (!attribution) return std::nullopt;
    return ResourceFiles{std::move(*mediation), std::move(*attribution)};
}

// The platform is kept by address in several managers and captured by reference in the mediation
// factories, so it must outlive the scene. The same holds for the advert SDK and the remote
// service, when given.
ServiceParts BuildServices(engine::Scene& scene, const ServicesSettings& settings, const ResourceFiles& resources,
                           engine::PlatformServices& platform, const std::string& dataDir,
                           RemoteConfigService* remoteService, SimulatedMediationSdk* adSdk) {
    ServiceParts parts;
    engine::Node& analyticsNode = Dormant(scene, "AnalyticsManager");
    parts.analytics = &analyticsNode.AddComponent<AnalyticsManager>();
    parts.analytics->stagesForDeathCountPerStageEvents = settings.stagesForDeathCountPerStageEvents;
    parts.analytics->clock = &platform.GetClock();
    // Without a data folder the analytics folder keeps its default instead of becoming a relative
    // path.
    if (!dataDir.empty()) parts.analytics->analyticsFolder = (std::filesystem::path(dataDir) / "analytics").string();
    parts.analytics->analyticsFileBytes = static_cast<std::size_t>(settings.analyticsFileBytes);
    parts.analytics->upload.url = settings.analyticsCollectorUrl;
    parts.analytics->upload.batchSize = settings.analyticsBatchSize;
    parts.analytics->upload.periodSeconds = settings.analyticsUploadSeconds;
    parts.analytics->upload.maxBackoffSeconds = settings.analyticsUploadMaxBackoffSeconds;
    parts.analytics->upload.maxQueueBytes = static_cast<std::size_t>(settings.analyticsQueueBytes);
    analyticsNode.SetActive(true);

    engine::Node& remoteNode = Dormant(scene, "RemoteConfigManager");
    parts.remoteConfig = &remoteNode.AddComponent<RemoteConfigManager>();
    parts.remoteConfig->remoteValues = settings.remoteValues;
    parts.remoteConfig->service = remoteService;
    remoteNode.SetActive(true);

    engine::Node& adsNode = Dormant(scene, "AdvertisingManager");
    parts.advertising = &adsNode.AddComponent<AdvertisingManager>();
    parts.advertising->platform = &platform;
    // Debug mediation wins even when an SDK is given. With neither, the factory stays unset and
    // the manager wakes without one.
    if (settings.debugMediation) {
        parts.advertising->makeMediation = [&platform]() -> std::unique_ptr<AdvertisingMediation> {
            return std::make_unique<DebugMediation>(&platform);
        };
    } else if (adSdk) {
        // Copied into the factory below along with the mediation settings, because the factory may
        // run after this function has returned and its arguments are gone. Only the SDK and the
        // platform are held by address.
        const NetworkMediationTimings timings{settings.interstitialRetrySeconds, settings.interstitialRetryMaxSeconds,
                                              settings.rewardGraceSeconds};
        parts.advertising->makeMediation =
            [adSdk, timings, &platform, mediation = resources.mediation]() -> std::unique_ptr<AdvertisingMediation> {
            return std::make_unique<NetworkMediation>(*adSdk, mediation, timings, &platform);
        };
    }
    // Wakes only after the choice above, so the manager already finds its factory.
    adsNode.SetActive(true);
    // Asks for the SDK alone, apart from the choice above: with debug mediation and an SDK both
    // present, the shop's adverts manager and the house adverts are still built. Without an SDK,
    // both pointers in the result stay null.
    if (adSdk) {
        engine::Node& shopAdsNode = Dormant(scene, "AdsManager");
        parts.adsManager = &shopAdsNode.AddComponent<AdsManager>();
        parts.adsManager->sdk = adSdk;
        shopAdsNode.SetActive(true);
        parts.houseAdverts = &MakeHouseAdverts(scene, *adSdk);
        parts.houseAdverts->platform = &platform;
    }

    // Does not depend on the advert branch, so attribution and the notifications below are set up
    // with or without an SDK.
    engine::Node& attributionNode = Dormant(scene, "AttributionManager");
    parts.attribution = &attributionNode.AddComponent<AttributionManager>();
    parts.attribution->settings = resources.attribution;
    attributionNode.SetActive(true);

    engine::Node& notificationsNode = Dormant(scene, "LocalNotificationController");
    parts.notifications = &notificationsNode.AddComponent<LocalNotificationController>();
    parts.notifications->platform = &platform;
    notificationsNode.SetActive(true);
    return parts;
}

}  // namespace game

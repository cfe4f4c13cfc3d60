/*
 * Sets up the menu scene and the objects that outlive it. InstallMenuScene() is the way in: it
 * stores the settings as a service, registers the scene's builder and at once creates the sound
 * player and the advert objects. BuildMenuScene() then runs for each load of the menu, making the
 * backdrop office, its camera, the menu canvas and the how-to-play panel, and wiring their buttons
 * into the controllers. The offsets given to the parts here are starting values; a ScreenLayout
 * callback on each canvas passes them to MenuLayout, which finds the parts by name, so renaming
 * one means changing it there too.
 */
#include "game/content/MenuScene.h"

#include <utility>

#include "engine/ads/AdClientDriver.h"
#include "engine/ads/LocalAdService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synthesiser.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/ScrollView.h"
#include "game/content/BackdropDrift.h"
#include "game/content/IconAtlas.h"
#include "game/content/MenuLayout.h"
#include "game/office/OfficeGenerator.h"
#include "game/ui/Adcontrol.h"
#include "game/ui/AdvertOverlay.h"
#include "game/ui/AudioManager.h"
#include "game/ui/KeyboardShortcuts.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/MainMenuUIController.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/SoundSettings.h"
#include "game/ui/UiFactory.h"

namespace game {
namespace {

using Align = engine::Text::Alignment;

constexpr engine::Color kInk{0.15f, 0.16f, 0.2f, 1.0f};
constexpr engine::Color kPaper{0.97f, 0.96f, 0.92f, 1.0f};
constexpr engine::Color kPlay{0.22f, 0.62f, 0.3f, 1.0f};
constexpr engine::Color kAction{0.2f, 0.42f, 0.75f, 1.0f};
constexpr engine::Color kQuiet{0.35f, 0.38f, 0.45f, 1.0f};

// Seen from above the far corner, like the game's camera, framing five steps
// in the band between the title and the buttons (MenuLayout sets the lens).
constexpr glm::vec3 kCameraAngles{35.0f, 225.0f, 0.0f};
// MenuLayout gives the camera an orthographic size, so this distance does not change how large the
// office looks; it only places the camera well away from it.
constexpr float kCameraDistance = 30.0f;
// Screen up from the floor's centre: the walls rise at the back.
constexpr float kCameraLift = 0.47f;
constexpr engine::Color kBackground{0.16f, 0.24f, 0.36f, 1.0f};

// The 17 sounds in the order of the sound kinds; the ambient ones are music.
void AddSoundPlayer(engine::World& world) {
    engine::GameObject& go = world.CreateGameObject("AudioManager");
    world.DontDestroyOnLoad(go);
    auto& player = go.AddComponent<AudioManager>();
    // Begun at start-up where the runner could (beside opening the window).
    auto* bank = world.GetService<engine::SoundBank>();
    // Either source has to supply at least kAudioTypeCount clips, as the loop below indexes them
    // without a check.
    const auto clips = bank ? bank->All() : engine::Synthesiser::MakeAll();
    player._audios.resize(AudioManager::kAudioTypeCount);
    for (std::size_t i = 0; i < AudioManager::kAudioTypeCount; ++i) {
        // One index serves as the audio type, the sound name and the clip number, so all three
        // orders must stay the same.
        const auto type = static_cast<AudioManager::AudioType>(i);
        engine::GameObject& child = world.CreateGameObject(
            std::string(engine::SoundNameText(engine::SoundName(i))), &go.transform());
        auto& source = child.AddComponent<engine::AudioSource>();
        source.SetClip(clips[i]);
        // Three kinds count as ambient and go to the music group at the lower volume of 0.35; the
        // others are effects at 0.8.
        const bool ambient = type == AudioManager::AudioType::Main ||
                             type == AudioManager::AudioType::Loop ||
                             type == AudioManager::AudioType::Typing;
        source.SetGroup(ambient ? engine::AudioGroup::Music : engine::AudioGroup::Effects);
        source.SetVolume(ambient ? 0.35f : 0.8f);
        player._audios[i].audioType = type;
        // Each type gets a single source, held by pointer to the component on the child object.
        player._audios[i].audioClips.emplace_back(&source);
    }
}

void AddAdverts(engine::World& world, const GameSettings& settings) {
    // An advert client already registered in the world is kept; the local one, with its delay and
    // failure options from the settings, only fills the gap.
    if (!world.GetService<engine::AdClient>()) {
        engine::LocalAdService::Options options;
        options.loadDelaySeconds = settings.advertLoadDelaySeconds;
        options.failLoads = settings.advertFailLoads;
        world.SetService<engine::AdClient>(std::make_unique<engine::LocalAdService>(options));
    }
    engine::GameObject& driver = world.CreateGameObject("AdClientDriver");
    driver.AddComponent<engine::AdClientDriver>();
    world.DontDestroyOnLoad(driver);

    engine::GameObject& go = world.CreateGameObject("Adcontrol");
    world.DontDestroyOnLoad(go);
    auto& ads = go.AddComponent<Adcontrol>();
    ads.AppID = settings.advertAppId;
    ads.BannerID = settings.advertBannerId;
    ads.InterstitialID = settings.advertInterstitialId;
    ads.RewardedVideoID = settings.advertRewardedVideoId;

    // Above every scene's canvas.
    engine::GameObject& canvas = UiFactory::Canvas(world, "AdvertOverlay", 1000);
    world.DontDestroyOnLoad(canvas);
    auto& overlay = canvas.AddComponent<AdvertOverlay>();
    engine::Image& cover = UiFactory::Panel(canvas, "Advert", {0, 0}, {1, 1}, {0, 0}, {0, 0},
                                            engine::Color{0.1f, 0.1f, 0.14f, 1}, true);
    // The cover is a child of the canvas, while AdvertOverlay and the layout callback sit on the
    // canvas itself. MenuLayout reaches the parts by paths such as "Advert/Marker" and
    // "Advert/HouseCard".
    overlay.advertObject = &cover.gameObject();
    overlay.kindText =
        &UiFactory::Label(cover.gameObject(), "Marker", {0, 1}, {1, 1}, {40, -100}, {-300, -30},
                          "Advertisement", 40, Align::MiddleLeft, engine::Color{1, 0.85f, 0.3f, 1});
    // The house card: the game's own advert, a tip for the next game.
    engine::Image& card = UiFactory::Panel(cover.gameObject(), "HouseCard", {0.5f, 0.5f},
                                           {0.5f, 0.5f}, {-560, -300}, {560, 300}, kPaper, true);
    // The card is 1120 by 600 units here, the same size that MenuLayout::ArrangeAdvert asks
    // FitCard for.
    engine::GameObject& cardGo = card.gameObject();
    engine::Image& badge = UiFactory::Panel(cardGo, "Badge", {0, 1}, {0, 1}, {30, -80}, {230, -30},
                                            engine::Color{1, 0.85f, 0.3f, 1});
    UiFactory::Label(badge.gameObject(), "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, "House advert", 30,
                     Align::MiddleCenter, kInk);
    UiFactory::Label(cardGo, "Title", {0, 1}, {1, 1}, {40, -200}, {-40, -90}, "Deskbound", 100,
                     Align::MiddleCenter, kInk);
    // Two lines' room, for a narrow card.
    UiFactory::Label(cardGo, "Subtitle", {0, 1}, {1, 1}, {40, -300}, {-40, -205},
                     "Run the office. Keep the staff happy. Stay above $ 0.", 38,
                     Align::MiddleCenter, kAction);
    UiFactory::Label(cardGo, "TipCaption", {0, 1}, {1, 1}, {60, -360}, {-60, -310}, "Tip", 40,
                     Align::MiddleLeft, kPlay);
    // On the full-size card this leaves 600 - 365 - 40 = 195 units of height for the tip, below
    // its caption. The scroll view added next is for a tip that needs more.
    overlay.tipText = &UiFactory::Label(cardGo, "Tip", {0, 0}, {1, 1}, {60, 40}, {-60, -365},
                                        AdvertOverlay::Tip(0), 40, Align::UpperLeft, kInk);
    overlay.tipText->gameObject().AddComponent<engine::ScrollView>();
    overlay.closeButton = &UiFactory::Button(cover.gameObject(), "Close", {1, 1}, {1, 1},
                                             {-260, -130}, {-40, -30}, "Close", 44, kQuiet);
    // Escape closes it like the top panel it is.
    cover.gameObject().AddComponent<ModalPanel>().closeButton = overlay.closeButton;
    // Capturing the canvas by reference works because the callback is stored in a component of
    // that same canvas.
    canvas.AddComponent<engine::ScreenLayout>().arrange =
        [&canvas](const engine::ScreenLayout::Frame& f) { MenuLayout::ArrangeAdvert(canvas, f); };
}

}  // namespace

void BuildMenuScene(engine::World& world, const GameContent& content) {
    // Components are added first and have their fields and links filled in afterwards, all before
    // the matching EndConstruction().
    world.BeginConstruction();
    // Only the first visit paints the icons; later ones find the texture in the library.
    IconAtlas::Install(world);

    // The builder's creation step runs before the menu manager's, which starts the steps.
    engine::GameObject& office = world.CreateGameObject("Office");
    office.transform().SetLocalPosition({0.5f, 0.0f, 0.5f});
    auto& generator = office.AddComponent<OfficeGenerator>();
    content.office.ApplyTo(generator);
    // Set after ApplyTo(), so nothing copied from the content can undo it.
    generator.backdrop = true;

    // The middle of the backdrop's floor, 2.5 on x and z for five steps. The pivot stands there
    // and carries the camera, so turning the pivot swings the view around the office's centre.
    const float centre = MainMenuManager::kBackdropSteps * 0.5f;
    engine::GameObject& pivot = world.CreateGameObject("CameraPivot");
    pivot.transform().SetLocalPosition({centre, 0.0f, centre});
    engine::GameObject& cameraObject = world.CreateGameObject("MainCamera", &pivot.transform());
    cameraObject.SetTag("MainCamera");
    // The angles come before the position, because forward() and up() below are read from the
    // rotation just set.
    cameraObject.transform().SetLocalEulerAngles(kCameraAngles);
    // Steps back along the view direction, then a little along the view's own up. Moving the
    // camera up sets the floor's centre slightly lower in the picture, making room for the back
    // walls.
    cameraObject.transform().SetLocalPosition(-cameraObject.transform().forward() *
                                                  kCameraDistance +
                                              cameraObject.transform().up() * kCameraLift);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetBackgroundColor(kBackground);
    // A slow sway of the view about the office, so the backdrop lives.
    pivot.AddComponent<BackdropDrift>();

    engine::GameObject& menu = world.CreateGameObject("MainMenu");
    menu.AddComponent<MainMenuManager>().officeGenerator = &generator;

    engine::GameObject& canvas = UiFactory::Canvas(world, "MenuUI", 0);
    auto& ui = canvas.AddComponent<MainMenuUIController>();
    // Without the settings service MoreGame keeps its default. InstallMenuScene() registers the
    // service before the scene can be built.
    if (const auto* settings = world.GetService<GameSettings>()) {
        ui.MoreGame = settings->creditsAddress;
    }
    // Title and best result above the office, the buttons below it.
    UiFactory::Label(canvas, "Title", {0, 1}, {1, 1}, {0, -150}, {0, -25}, "Deskbound", 120,
                     Align::MiddleCenter, engine::Color::white);
    // This strip, 150 to 215 units below the top, begins where the title ends. MenuLayout moves
    // both by the same amount: where the safe area is narrower than 1240 it adds 115, so this one
    // runs from 265 to 330, before any screen insets.
    ui.BestScore = &UiFactory::Label(canvas, "BestScore", {0, 1}, {1, 1}, {0, -215}, {0, -150}, "",
                                     48, Align::MiddleCenter, engine::Color{0.85f, 0.9f, 1, 1});
    ui.playButton = &UiFactory::Button(canvas, "Play", {0.5f, 0}, {0.5f, 0}, {-260, 150},
                                       {260, 250}, "Play", 64, kPlay);
    ui.howToPlayButton = &UiFactory::Button(canvas, "HowToPlay", {0.5f, 0}, {0.5f, 0}, {-260, 40},
                                            {-10, 130}, "How to play", 40, kAction);
    ui.creditsButton = &UiFactory::Button(canvas, "Credits", {0.5f, 0}, {0.5f, 0}, {10, 40},
                                          {260, 130}, "Credits", 40, kQuiet);
    // The credits panel belongs to the sound settings; the menu controller only gets a pointer to
    // it for its own Credits button.
    ui.creditsPanel = SoundSettings::Create(canvas, {1, 1}, {-250, -120}, {-30, -30}).creditsPanel;

    // Stretched with the screen, so it fits a portrait phone too; its shade
    // keeps the buttons under it from being pressed.
    ModalPanel& howTo = ModalPanel::Create(canvas, "HowToPlayPanel");
    ui.howToPlayPanel = &howTo.gameObject();
    // The anchors cover 0.8 of the width and 0.9 of the height, the same shares MenuLayout uses.
    // There the width is also held to at least 1000 before fitting, so an area 1200 wide asks for
    // 1000 and not 960.
    engine::Image& panel = UiFactory::Panel(howTo.gameObject(), "Card", {0.1f, 0.05f},
                                            {0.9f, 0.95f}, {0, 0}, {0, 0}, kPaper, true);
    UiFactory::Label(panel.gameObject(), "Heading", {0, 1}, {1, 1}, {50, -130}, {-50, -30},
                     "How to play", 80, Align::MiddleCenter, kInk);
    // Read at a comfortable size: where it runs longer than the card, it scrolls.
    engine::Text& rules = UiFactory::Label(
        panel.gameObject(), "Text", {0, 0}, {1, 1}, {60, 140}, {-60, -140},
        MainMenuUIController::HowToPlayText(content.tuning.EmployeeAI), 34, Align::UpperLeft, kInk);
    rules.SetMinFontSize(30);
    rules.gameObject().AddComponent<engine::ScrollView>();
    ui.howToPlayCloseButton = &UiFactory::Button(panel.gameObject(), "Close", {0.5f, 0}, {0.5f, 0},
                                                 {-160, 30}, {160, 120}, "Got it", 48, kPlay);
    // The controller and the modal panel share this one button, so it has to exist before either
    // can be given it.
    howTo.closeButton = ui.howToPlayCloseButton;

    auto& keys = canvas.AddComponent<KeyboardShortcuts>();
    keys.enterButtons = {ui.playButton};
    // Laid out again for every screen it is shown on, the backdrop framed
    // in the band it leaves.
    engine::Ref<engine::Camera> backdrop(&camera);
    // The camera is on another object than this callback, so it is held through an engine::Ref and
    // looked up at each layout. MenuLayout::Arrange accepts null and then places the menu's parts
    // without framing the backdrop.
    canvas.AddComponent<engine::ScreenLayout>().arrange =
        [&canvas, backdrop](const engine::ScreenLayout::Frame& f) {
            MenuLayout::Arrange(canvas, backdrop.get(), f);
        };

    world.EndConstruction();
}

// Meant to run once per world: apart from the advert client, nothing here checks for an earlier
// copy, so a second call would add another sound player and another advert overlay.
void CreatePersistentObjects(engine::World& world, const GameSettings& settings) {
    world.BeginConstruction();
    AddSoundPlayer(world);
    AddAdverts(world, settings);
    world.EndConstruction();
}

void InstallMenuScene(engine::World& world, std::shared_ptr<const GameContent> content,
                      const GameSettings& settings) {
    // The service owns its own copy, so the caller's settings need not outlive this call.
    world.SetService<GameSettings>(std::make_unique<GameSettings>(settings));
    // The builder keeps a share of the content, so it stays alive for every later load of the
    // menu. It is dereferenced unchecked and must not be null.
    world.scenes().Register(
        kMenuSceneIndex, "Menu",
        [content = std::move(content)](engine::World& w) { BuildMenuScene(w, *content); });
    CreatePersistentObjects(world, settings);
}

}  // namespace game

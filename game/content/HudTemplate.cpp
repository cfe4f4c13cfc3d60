#include "game/content/HudTemplate.h"

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synthesiser.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Sprite.h"
#include "game/content/HudLayout.h"
#include "game/content/IconAtlas.h"
#include "game/core/GameMetaManager.h"
#include "game/office/OfficeManager.h"
#include "game/ui/FirstGameHints.h"
#include "game/ui/GameAccount.h"
#include "game/ui/GameSettings.h"
#include "game/ui/GameUIController.h"
#include "game/ui/KeyboardShortcuts.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SoundSettings.h"
#include "game/ui/Twitter.h"
#include "game/ui/UiFactory.h"
#include "game/ui/tweeners/AnchoredPositionTweener.h"

namespace game {
namespace {

using Align = engine::Text::Alignment;

constexpr const char* kBarTexture = "hud_bars";
constexpr engine::Color kInk{0.15f, 0.16f, 0.2f, 1.0f};
constexpr engine::Color kPaper{0.97f, 0.96f, 0.92f, 1.0f};
constexpr engine::Color kBarBack{0.1f, 0.1f, 0.12f, 0.85f};
constexpr engine::Color kTopBar{0.13f, 0.18f, 0.27f, 0.9f};
constexpr engine::Color kCost{0.86f, 0.18f, 0.16f, 1.0f};
constexpr engine::Color kHire{0.22f, 0.62f, 0.3f, 1.0f};
constexpr engine::Color kReject{0.78f, 0.24f, 0.2f, 1.0f};
constexpr engine::Color kAction{0.2f, 0.42f, 0.75f, 1.0f};
constexpr engine::Color kRedBar{0.85f, 0.2f, 0.18f, 1.0f};
constexpr engine::Color kOrangeBar{0.96f, 0.6f, 0.12f, 1.0f};
constexpr engine::Color kGreenBar{0.3f, 0.75f, 0.3f, 1.0f};
constexpr engine::Color kPauseButton{0.2f, 0.26f, 0.38f, 0.92f};
constexpr engine::Color kRecord{1.0f, 0.8f, 0.25f, 1.0f};
constexpr engine::Color kBarLowerHalf{0.32f, 0.09f, 0.1f, 1.0f};
constexpr engine::Color kBarUpperHalf{0.08f, 0.24f, 0.14f, 1.0f};
constexpr engine::Color kGrowth{0.55f, 0.85f, 0.45f, 1.0f};
constexpr engine::Color kAccount{0.35f, 0.12f, 0.1f, 1.0f};
constexpr engine::Color kQuiet{0.3f, 0.32f, 0.38f, 1.0f};
// Canvas units a popup drifts down, away from the bar above it.
constexpr float kPopupDrift = 40.0f;
constexpr float kBannerSeconds = 3.5f;
constexpr engine::Color kHintFrame{1.0f, 0.84f, 0.2f, 1.0f};

// Three 4-pixel squares side by side: red, orange, green, the motivation
// bar's pictures. Each sprite takes the middle of its square, so filtering
// never mixes in its neighbour's colour.
constexpr int kBarSquare = 4;

// Does nothing without a texture library or when the texture is already there, so building the HUD
// again in the same world reuses it. The sprites refer to the texture by name alone and are made
// either way.
void AddBarTexture(engine::World& world) {
    auto* library = world.GetService<engine::TextureLibrary>();
    if (!library || library->IndexOf(kBarTexture) >= 0) return;
    const engine::Color colours[] = {kRedBar, kOrangeBar, kGreenBar};
    std::vector<std::uint8_t> rgba;
    // Rows are the outer loop and colours the middle one, so each row holds 4 red, 4 orange and 4
    // green pixels. That makes 12 by 4 pixels of 4 bytes, 192 bytes in all, which must match the
    // size given to Set.
    for (int y = 0; y < kBarSquare; ++y) {
        for (const engine::Color& c : colours) {
            for (int x = 0; x < kBarSquare; ++x) {
                for (const float v : {c.r, c.g, c.b, c.a}) {
                    // Adding 0.5 rounds to the nearest byte instead of cutting off: 0.85 becomes
                    // 217.25 and is stored as 217. Channels have to lie in 0..1, or the cast would
                    // not fit a byte.
                    rgba.push_back(static_cast<std::uint8_t>(v * 255.0f + 0.5f));
                }
            }
        }
    }
    library->Set(kBarTexture, 3 * kBarSquare, kBarSquare, std::move(rgba));
}

// column is the square's place in the texture, 0 to 2, in the order of the colours in
// AddBarTexture. With an inset of 1, column 1 gives a 2 by 2 rectangle starting at x = 5, y = 1,
// inside the square that covers x from 4 to 8.
std::shared_ptr<const engine::Sprite> BarSprite(const char* name, int column) {
    constexpr float kInset = kBarSquare / 4.0f;
    return engine::Sprite::Create(
        name, kBarTexture,
        engine::Rect{static_cast<float>(column * kBarSquare) + kInset, kInset,
                     kBarSquare - 2.0f * kInset, kBarSquare - 2.0f * kInset});
}

// Each activation plays the element's move once from where it was laid out,
// then hides it until the HUD shows it again.
Utils::UI::Tweener& Drift(engine::GameObject& go, glm::vec2 by, float seconds) {
    auto& tweener = go.AddComponent<Utils::UI::AnchoredPositionTweener>();
    // The start is read from the element as it stands now, so it must already have its
    // RectTransform and its final layout. Moving it after this call would not change the path of
    // the drift.
    const glm::vec2 at = go.GetComponent<engine::RectTransform>()->anchoredPosition();
    tweener.initialPosition = {at, 0.0f};
    tweener.finalPosition = {at + by, 0.0f};
    tweener.tweenerCurve = engine::Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    tweener.tweenerType = Utils::UI::TweenerType::Once;
    tweener.duration = seconds;
    tweener.playOnStart = true;
    tweener.disableOnFinished = true;
    return tweener;
}

// A small line under a popup saying what its amount is for; it moves and
// hides with the popup.
void Caption(engine::Text& popup, const char* text, engine::Text::Alignment align) {
    // Anchored to the popup's bottom edge and 36 units high, so it hangs just below the popup
    // whatever the popup's size.
    UiFactory::Label(popup.gameObject(), "Caption", {0, 0}, {1, 0}, {0, -36}, {0, 0}, text, 30,
                     align, kCost);
}

// The first game's hints: over everything, a shade with a hole round what
// a hint points at, a frame round the hole and the words beside it. A tap
// anywhere (or Escape) takes a hint away.
void BuildHints(engine::GameObject& root, GameUIController& hud, PauseMenu& pause) {
    ModalPanel& modal = ModalPanel::Create(root, "Hint", engine::Color{0, 0, 0, 0});
    engine::GameObject& go = modal.gameObject();
    auto& hints = root.AddComponent<FirstGameHints>();
    hints.panel = &go;
    auto& tap = go.AddComponent<engine::Button>();
    hints.dismissButton = &tap;
    modal.closeButton = &tap;
    hints.hud = &hud;
    hints.pauseMenu = &pause;
    for (std::size_t i = 0; i < hints.shades.size(); ++i) {
        hints.shades[i] = UiFactory::Panel(go, "Shade", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                           ModalPanel::kShade)
                              .rectTransform();
    }
    engine::GameObject& frame =
        UiFactory::Element(go, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    hints.frame = frame.GetComponent<engine::RectTransform>();
    constexpr float kEdge = 6.0f;
    UiFactory::Panel(frame, "Top", {0, 1}, {1, 1}, {-kEdge, 0}, {kEdge, kEdge}, kHintFrame);
    UiFactory::Panel(frame, "Bottom", {0, 0}, {1, 0}, {-kEdge, -kEdge}, {kEdge, 0}, kHintFrame);
    UiFactory::Panel(frame, "Left", {0, 0}, {0, 1}, {-kEdge, 0}, {0, 0}, kHintFrame);
    UiFactory::Panel(frame, "Right", {1, 0}, {1, 1}, {0, 0}, {kEdge, 0}, kHintFrame);
    engine::Image& card =
        UiFactory::Panel(go, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {-380, -150}, {380, 150}, kPaper);
    UiFactory::Panel(card.gameObject(), "Edge", {0, 1}, {1, 1}, {0, -10}, {0, 0}, kHintFrame);
    hints.card = card.rectTransform();
    hints.text = &UiFactory::Label(card.gameObject(), "Text", {0, 0}, {1, 1}, {30, 20}, {-30, -30},
                                   "", 34, Align::MiddleLeft, kInk);
}

}  // namespace

GameUIController& BuildHud(engine::World& world, engine::Camera* camera) {
    // Every reference is set before the HUD's creation step adds its listeners.
    world.BeginConstruction();
    AddBarTexture(world);
    IconAtlas::Install(world);

    engine::GameObject& root = UiFactory::Canvas(world, "HUD", 0);
    auto& hud = root.AddComponent<GameUIController>();
    auto& share = root.AddComponent<Twitter>();
    if (const auto* settings = world.GetService<GameSettings>()) {
        share.appStoreLink = settings->appStoreLink;
        share.intentBaseAddress = settings->microblogIntentBase;
    }

    // Money, days and the progress bar along the top.
    engine::Image& top =
        UiFactory::Panel(root, "TopBar", {0, 1}, {1, 1}, {0, -170}, {0, 0}, kTopBar);
    hud.moneyLabelText =
        &UiFactory::Label(top.gameObject(), "Money", {0, 0.4f}, {0.5f, 1}, {40, 0}, {0, -8}, "", 64,
                          Align::MiddleLeft, engine::Color::white);
    engine::Text& daysCaption =
        UiFactory::Label(top.gameObject(), "DaysCaption", {0.5f, 0.4f}, {1, 1}, {0, 0}, {-170, -8},
                         "Day", 44, Align::MiddleRight, engine::Color{0.8f, 0.85f, 0.95f, 1});
    hud.daysPassedLabelText =
        &UiFactory::Label(top.gameObject(), "Days", {1, 0.4f}, {1, 1}, {-160, 0}, {-40, -8}, "", 64,
                          Align::MiddleRight, engine::Color::white);
    // The sheet falls from under the bar, below the number, so it never
    // hides the number or the bar's words.
    engine::Image& sheet = UiFactory::Panel(top.gameObject(), "FallingSheet", {1, 0}, {1, 0},
                                            {-150, -84}, {-50, -8}, kPaper);
    hud.daysPassedFallingAnimationObject = &sheet.gameObject();
    Drift(sheet.gameObject(), {0, -140}, 0.8f);
    hud.daysPassedFallingSheetText =
        &UiFactory::Label(sheet.gameObject(), "Number", {0, 0}, {1, 1}, {0, 0}, {0, 0}, "", 56,
                          Align::MiddleCenter, kInk);
    // Hidden until the first day ends: a sheet with no number yet is a blank card.
    sheet.gameObject().SetActive(false);
    engine::Image& barBack = UiFactory::Panel(top.gameObject(), "ProgressBar", {0, 0}, {1, 0.4f},
                                              {40, 14}, {-40, -4}, kBarBack);
    // Its two halves told apart under the fill: the days left below $ 0 on
    // the left, the way to the next office on the right.
    UiFactory::Panel(barBack.gameObject(), "DaysHalf", {0, 0}, {0.5f, 1}, {5, 5}, {0, -5},
                     kBarLowerHalf);
    UiFactory::Panel(barBack.gameObject(), "OfficeHalf", {0.5f, 0}, {1, 1}, {0, 5}, {-5, -5},
                     kBarUpperHalf);
    engine::Image& bar = UiFactory::Panel(barBack.gameObject(), "Fill", {0, 0}, {1, 1}, {5, 5},
                                          {-5, -5}, kOrangeBar);
    bar.SetFillMethod(engine::Image::FillMethod::Horizontal);
    bar.SetFillOrigin(engine::Image::kOriginLeft);
    hud.moneyProgressBarImage = &bar;
    // The middle, where the fill stands at $ 0 with no day below it counted.
    engine::Image& zero = UiFactory::Panel(barBack.gameObject(), "ZeroMark", {0.5f, 0}, {0.5f, 1},
                                           {-3, 0}, {3, 0}, engine::Color::white);
    engine::Image& zeroTag = UiFactory::Panel(zero.gameObject(), "Tag", {0.5f, 0.5f}, {0.5f, 0.5f},
                                              {-38, -17}, {38, 17}, kTopBar);
    engine::Text& zeroText =
        UiFactory::Label(zeroTag.gameObject(), "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, "$ 0", 26,
                         Align::MiddleCenter, engine::Color::white);
    // Stands in the half its words speak of (the HUD moves it).
    hud.moneyProgressBarLabelText =
        &UiFactory::Label(barBack.gameObject(), "Label", {0.5f, 0}, {1, 1}, {50, 0}, {-10, 0}, "",
                          34, Align::MiddleCenter, engine::Color::white);
    hud.dailyCostLabelText = &UiFactory::Label(
        top.gameObject(), "DailyCostLabel", {0.3f, 0.4f}, {0.7f, 1}, {0, 0}, {0, -8}, "", 36,
        Align::MiddleCenter, engine::Color{0.8f, 0.85f, 0.95f, 1});
    // The bar's words and figures read on one line: a narrow screen draws
    // them smaller rather than breaking "$ 6000" off its words.
    for (engine::Text* line :
         {hud.moneyLabelText.get(), &daysCaption, hud.daysPassedLabelText.get(),
          hud.moneyProgressBarLabelText.get(), hud.dailyCostLabelText.get(), &zeroText}) {
        line->SetWraps(false);
    }
    // A bigger office is announced on a banner over the bar for a moment,
    // with the price paid and what it brings; the level-up sound plays with it.
    engine::Image& banner = UiFactory::Panel(top.gameObject(), "GrowthBanner", {0, 0}, {1, 0.4f},
                                             {40, 14}, {-40, -4}, kGrowth);
    engine::GameObject& bannerGo = banner.gameObject();
    hud.expandText = &UiFactory::Label(bannerGo, "Price", {0, 0}, {0.2f, 1}, {20, 0}, {0, 0}, "",
                                       36, Align::MiddleLeft, kInk);
    hud.expandDetailText = &UiFactory::Label(bannerGo, "Detail", {0.2f, 0}, {1, 1}, {0, 0},
                                             {-20, 0}, "", 34, Align::MiddleCenter, kInk);
    auto& bannerTime = bannerGo.AddComponent<Utils::UI::AnchoredPositionTweener>();
    const glm::vec2 bannerAt = banner.rectTransform()->anchoredPosition();
    bannerTime.initialPosition = {bannerAt, 0.0f};
    bannerTime.finalPosition = {bannerAt, 0.0f};
    bannerTime.tweenerType = Utils::UI::TweenerType::Once;
    bannerTime.duration = kBannerSeconds;
    bannerTime.playOnStart = true;
    bannerTime.disableOnFinished = true;
    hud.expandTweener = &bannerTime;
    hud.barRedColor = kRedBar;
    hud.barOrangeColor = kOrangeBar;
    hud.barGreenColor = kGreenBar;

    // The popups under the bar, one to a side so they never print over each
    // other, drifting down and away from the bar.
    engine::Text& tax = UiFactory::Label(root, "DailyCost", {0, 1}, {0.5f, 1}, {40, -250},
                                         {0, -180}, "", 52, Align::MiddleLeft, kCost);
    hud.dailyTaxText = &tax;
    hud.dailyTaxTweener = &Drift(tax.gameObject(), {0, -kPopupDrift}, 1.5f);
    Caption(tax, "daily cost", Align::UpperLeft);
    engine::Text& balance = UiFactory::Label(root, "HireCost", {0.5f, 1}, {1, 1}, {0, -250},
                                             {-180, -180}, "", 52, Align::MiddleRight, kCost);
    hud.cvMoneyBalanceObject = &balance.gameObject();
    hud.cvMoneyBalanceText = &balance;
    Drift(balance.gameObject(), {0, -kPopupDrift}, 1.5f);
    Caption(balance, "hired", Align::UpperRight);

    // The last day below zero: what happens at its end, in words.
    engine::Image& warning = UiFactory::Panel(root, "LastDayWarning", {0.5f, 1}, {0.5f, 1},
                                              {-470, -400}, {470, -330}, kCost);
    UiFactory::Label(warning.gameObject(), "Text", {0, 0}, {1, 1}, {10, 0}, {-10, 0},
                     "Last day! End it above $ 0 or the office closes.", 38, Align::MiddleCenter,
                     engine::Color::white);
    hud.lastDayWarningObject = &warning.gameObject();
    auto& alarm = root.AddComponent<engine::AudioSource>();
    // The run's own clip where it has a bank: made once, or never for a
    // device that plays nothing.
    if (auto* bank = root.world().GetService<engine::SoundBank>()) {
        alarm.SetClip(bank->All()[static_cast<std::size_t>(engine::SoundName::Warning)]);
    } else {
        alarm.SetClip(engine::Synthesiser::Make(engine::SoundName::Warning));
    }
    alarm.SetGroup(engine::AudioGroup::Effects);
    alarm.SetVolume(0.8f);
    hud.lastDayWarningSound = &alarm;

    // The CV panel, bottom right.
    engine::Image& cv =
        UiFactory::Panel(root, "CV", {1, 0}, {1, 0}, {-700, 40}, {-40, 480}, kPaper, true);
    engine::GameObject& cvGo = cv.gameObject();
    hud.cvObject = &cvGo;
    UiFactory::Label(cvGo, "Title", {0, 1}, {1, 1}, {30, -80}, {-30, -15}, "A new candidate!", 44,
                     Align::MiddleLeft, kAction);
    hud.cvNameText = &UiFactory::Label(cvGo, "Name", {0, 1}, {1, 1}, {30, -150}, {-30, -85}, "", 48,
                                       Align::MiddleLeft, kInk);
    hud.cvMoneyText = &UiFactory::Label(cvGo, "Cost", {0, 1}, {1, 1}, {30, -215}, {-30, -150}, "",
                                        48, Align::MiddleLeft, kInk);
    UiFactory::Label(cvGo, "MotivationCaption", {0, 1}, {1, 1}, {30, -265}, {-30, -220},
                     "Motivation", 36, Align::MiddleLeft, kInk);
    engine::Image& motivationBack =
        UiFactory::Panel(cvGo, "MotivationBar", {0, 1}, {1, 1}, {30, -310}, {-30, -270}, kBarBack);
    engine::Image& motivation = UiFactory::Panel(motivationBack.gameObject(), "Fill", {0, 0},
                                                 {1, 1}, {4, 4}, {-4, -4}, engine::Color::white);
    motivation.SetFillMethod(engine::Image::FillMethod::Horizontal);
    hud.cvMotivationBarImage = &motivation;
    hud.barRedSprite = BarSprite("motivation_red", 0);
    hud.barOrangeSprite = BarSprite("motivation_orange", 1);
    hud.barGreenSprite = BarSprite("motivation_green", 2);
    hud.cvAcceptButton = &UiFactory::Button(cvGo, "Hire", {0, 0}, {0.62f, 0}, {30, 25}, {-15, 115},
                                            "Hire", 44, kHire);
    hud.cvAcceptCaptionText = hud.cvAcceptButton->gameObject()
                                  .transform()
                                  .Find("Caption")
                                  ->gameObject()
                                  .GetComponent<engine::Text>();
    hud.cvRejectButton = &UiFactory::Button(cvGo, "Reject", {0.62f, 0}, {1, 0}, {15, 25},
                                            {-30, 115}, "Reject", 44, kReject);

    // Bottom left, clear of the CV card: the sound and the pause. The pause
    // menu covers both buttons; the sound card goes over the pause menu.
    SoundSettings& sound = SoundSettings::Create(root, {0, 0}, {30, 30}, {250, 120});
    auto& pause = root.AddComponent<PauseMenu>();
    pause.openButton = &UiFactory::Button(root, "PauseButton", {0, 0}, {0, 0}, {270, 30},
                                          {470, 120}, "Pause", 40, kPauseButton);
    ModalPanel& pauseModal = ModalPanel::Create(root, "PauseMenu");
    engine::Image& pauseCard =
        UiFactory::Panel(pauseModal.gameObject(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {-330, -330},
                         {330, 330}, kPaper, true);
    engine::GameObject& pauseGo = pauseCard.gameObject();
    UiFactory::Label(pauseGo, "Title", {0, 1}, {1, 1}, {30, -130}, {-30, -30}, "Paused", 88,
                     Align::MiddleCenter, kInk);
    UiFactory::Label(pauseGo, "Hint", {0, 1}, {1, 1}, {30, -190}, {-30, -135},
                     "The office waits for you.", 36, Align::MiddleCenter, kInk);
    pause.resumeButton = &UiFactory::Button(pauseGo, "Resume", {0.5f, 0}, {0.5f, 0}, {-250, 290},
                                            {250, 390}, "Resume", 52, kHire);
    pause.soundButton = &UiFactory::Button(pauseGo, "Sound", {0.5f, 0}, {0.5f, 0}, {-250, 165},
                                           {250, 265}, "Sound", 48, kAction);
    pause.menuButton = &UiFactory::Button(pauseGo, "Menu", {0.5f, 0}, {0.5f, 0}, {-250, 40},
                                          {250, 140}, "Main menu", 48, kInk);
    pauseModal.closeButton = pause.resumeButton;
    pause.panel = &pauseModal.gameObject();
    pause.sound = &sound;
    // Main menu ends the game: asked first, over the pause card.
    ModalPanel& leaveModal = ModalPanel::Create(root, "LeaveGame");
    engine::Image& leaveCard =
        UiFactory::Panel(leaveModal.gameObject(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {-380, -230},
                         {380, 230}, kPaper, true);
    engine::GameObject& leaveGo = leaveCard.gameObject();
    UiFactory::Label(leaveGo, "Title", {0, 1}, {1, 1}, {30, -120}, {-30, -30}, "Leave this game?",
                     64, Align::MiddleCenter, kInk);
    UiFactory::Label(leaveGo, "Hint", {0, 1}, {1, 1}, {40, -250}, {-40, -130},
                     "The office closes, and its days are not kept as a result.", 36,
                     Align::MiddleCenter, kInk);
    pause.leaveButton = &UiFactory::Button(leaveGo, "Leave", {0.5f, 0}, {0.5f, 0}, {-330, 40},
                                           {-15, 140}, "Leave", 48, kReject);
    pause.stayButton = &UiFactory::Button(leaveGo, "Stay", {0.5f, 0}, {0.5f, 0}, {15, 40},
                                          {330, 140}, "Keep playing", 44, kHire);
    leaveModal.closeButton = pause.stayButton;
    pause.confirmPanel = &leaveModal.gameObject();
    for (engine::GameObject* card : {sound.panel.get(), sound.creditsPanel.get()}) {
        if (!card) continue;
        card->transform().SetParent(nullptr, false);
        card->transform().SetParent(&root.transform(), false);
    }

    // The game-over screen covers the office so nothing behind it is pressed.
    engine::Image& over = UiFactory::Panel(root, "GameOver", {0, 0}, {1, 1}, {0, 0}, {0, 0},
                                           engine::Color{0, 0, 0, 0.6f}, true);
    hud.gameOverObject = &over.gameObject();
    engine::Image& card = UiFactory::Panel(over.gameObject(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f},
                                           {-470, -440}, {470, 440}, kPaper, true);
    engine::GameObject& cardGo = card.gameObject();
    UiFactory::Label(cardGo, "Title", {0, 1}, {1, 1}, {30, -140}, {-30, -30}, "Game over", 96,
                     Align::MiddleCenter, kInk);
    hud.GameOverText = &UiFactory::Label(cardGo, "Result", {0, 1}, {1, 1}, {30, -220}, {-30, -140},
                                         "", 64, Align::MiddleCenter, kInk);
    hud.gameOverReasonText = &UiFactory::Label(cardGo, "Reason", {0, 1}, {1, 1}, {30, -270},
                                               {-30, -220}, "", 32, Align::MiddleCenter, kInk);
    // What happened, from the game's own figures, most costly first.
    hud.gameOverAccountText = &UiFactory::Label(cardGo, "Account", {0, 1}, {1, 1}, {50, -420},
                                                {-50, -280}, "", 32, Align::UpperCenter, kAccount);
    hud.gameOverFiguresText = &UiFactory::Label(cardGo, "Figures", {0, 1}, {1, 1}, {30, -480},
                                                {-30, -430}, "", 30, Align::MiddleCenter, kQuiet);
    engine::Image& record = UiFactory::Panel(cardGo, "NewRecord", {0.5f, 1}, {0.5f, 1},
                                             {-200, -560}, {200, -495}, kRecord);
    UiFactory::Label(record.gameObject(), "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, "New best!", 48,
                     Align::MiddleCenter, kInk);
    hud.newRecordObject = &record.gameObject();
    hud.gameOverPlayAgainButton =
        &UiFactory::Button(cardGo, "PlayAgain", {0.5f, 0}, {0.5f, 0}, {-300, 190}, {300, 290},
                           "Play again", 52, kHire);
    hud.gameOverTweetButton = &UiFactory::Button(cardGo, "Share", {0.5f, 0}, {0.5f, 0}, {-300, 70},
                                                 {-10, 170}, "Share", 48, kAction);
    hud.gameOverMenuButton = &UiFactory::Button(cardGo, "Menu", {0.5f, 0}, {0.5f, 0}, {10, 70},
                                                {300, 170}, "Menu", 48, kInk);
    hud.gameOverShareText = &UiFactory::Label(cardGo, "ShareOutcome", {0, 0}, {1, 0}, {30, 15},
                                              {-30, 60}, "", 28, Align::MiddleCenter, kQuiet);
    hud.account = &root.AddComponent<GameAccount>();

    BuildHints(root, hud, pause);

    // Laid out again for every screen it is shown on; the office is framed
    // in what it leaves.
    engine::Ref<engine::Camera> lens(camera);
    // Asked only while the scene's coordinator lives, so nothing warns of a
    // missing one.
    engine::Ref<GameMetaManager> coordinator(world.FindObjectOfType<GameMetaManager>(true));
    auto officeSize = [coordinator] {
        const OfficeManager* office = coordinator ? GameMetaManager::Office() : nullptr;
        return office ? office->CurrentSize() : 0;
    };
    auto& layout = root.AddComponent<engine::ScreenLayout>();
    layout.arrange = [&root, lens, officeSize](const engine::ScreenLayout::Frame& f) {
        HudLayout::Arrange(root, lens.get(), f, officeSize());
    };
    // Arranged again as the office grows: a bigger office may need the CV
    // card beside it rather than in its corner.
    layout.key = [officeSize] { return static_cast<std::uint64_t>(officeSize()); };

    // Keys press the buttons a player would: Enter hires (or plays again),
    // Backspace rejects, Escape closes the top panel or pauses.
    auto& keys = root.AddComponent<KeyboardShortcuts>();
    keys.pauseMenu = &pause;
    keys.enterButtons = {hud.cvAcceptButton, hud.gameOverPlayAgainButton};
    keys.backspaceButtons = {hud.cvRejectButton};

    world.EndConstruction();
    return hud;
}

}  // namespace game

/*
 * Builds the sound button with its two cards, and keeps the music and effects switches in step
 * with the store, the audio device and the screen. Create lays out the widgets and fills the
 * references; Awake applies the stored state, subscribes the handlers and draws the toggles. A
 * toggle press goes through set, which writes the store, mutes the device group and calls refresh.
 * The store is the only record of the state: no copy is held here, and refresh reads it back each
 * time.
 */
#include "game/ui/SoundSettings.h"

#include <string>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/UrlOpener.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/content/IconAtlas.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GameSettings.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/UiFactory.h"

namespace game {

namespace {

using Align = engine::Text::Alignment;
using Icon = IconAtlas::Icon;

constexpr engine::Color kButton{0.2f, 0.26f, 0.38f, 0.92f};
// refresh switches a toggle between these two colours. kOff also fills the Credits button, so a
// change to it shows there too.
constexpr engine::Color kOn{0.2f, 0.5f, 0.72f, 1.0f};
constexpr engine::Color kOff{0.42f, 0.44f, 0.5f, 1.0f};
constexpr engine::Color kInk{0.15f, 0.16f, 0.2f, 1.0f};
constexpr engine::Color kPaper{0.97f, 0.96f, 0.92f, 1.0f};
constexpr engine::Color kDone{0.22f, 0.62f, 0.3f, 1.0f};

constexpr const char* kCredits =
    "Deskbound, a game about running an office.\n\n"
    "Made with SDL2 and SDL2_mixer (window, input and sound), OpenGL through libepoxy, "
    "Recast and Detour (the paths the staff walk), GLM, nlohmann/json, fmt, CLI11 and stb. "
    "Tested with GoogleTest and Google Benchmark.\n\n"
    "Text is set in DejaVu Sans Bold. Every model, picture and sound is made by the game's "
    "own code as it starts.";

// No store, no key and a stored 0 all read as not muted, so sound is on by default.
bool stored(const engine::World& world, const char* key) {
    const auto* store = world.GetService<engine::KeyValueStore>();
    return store && store->GetInt(key, 0) != 0;
}

// Compares the text of the key, not its pointer. Whatever is not the music key falls to Effects,
// so a third switch would need a case of its own here.
engine::AudioGroup groupOf(const char* key) {
    return std::string(key) == SoundSettings::kMuteMusicKey ? engine::AudioGroup::Music
                                                            : engine::AudioGroup::Effects;
}

// `at` is the icon's centre, measured from the middle of the parent's left edge. At {65, 0} with
// size 76 the square runs from {27, -38} to {103, 38}.
engine::Image& icon(engine::GameObject& parent, const char* name, Icon which, glm::vec2 at,
                    float size) {
    engine::Image& image = UiFactory::Panel(
        parent, name, {0, 0.5f}, {0, 0.5f}, {at.x - size * 0.5f, at.y - size * 0.5f},
        {at.x + size * 0.5f, at.y + size * 0.5f}, engine::Color::white);
    image.SetSprite(IconAtlas::Sprite(which));
    return image;
}

// A wide toggle: its icon, struck through while off, and its state in words.
engine::Button& toggle(engine::GameObject& card, const char* name, float top, Icon which,
                       engine::Ref<engine::Text>& text, engine::Ref<engine::GameObject>& offMark) {
    // `top` is measured from the card's top edge, and the button is 110 high. Music at -120
    // reaches down to -230 and Effects starts at -250, which leaves a gap of 20.
    engine::Button& button =
        UiFactory::Button(card, name, {0, 1}, {1, 1}, {40, top - 110}, {-40, top}, "", 44, kOn);
    engine::GameObject& go = button.gameObject();
    // The label starts empty, since refresh writes the words. Its left inset of 130 clears the off
    // mark, which ends at 65 + 43 = 108.
    text = &UiFactory::Label(go, "State", {0, 0}, {1, 1}, {130, 0}, {-20, 0}, "", 48,
                             Align::MiddleLeft, engine::Color::white);
    icon(go, "Icon", which, {65, 0}, 76);
    offMark = &icon(go, "Off", Icon::Muted, {65, 0}, 86).gameObject();
    return button;
}

}  // namespace

SoundSettings& SoundSettings::Create(engine::GameObject& canvas, glm::vec2 anchor,
                                     glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // Awake subscribes only to the buttons whose references are set by the time it runs, so it
    // must not run before the rest of this function has filled them in.
    auto& settings = canvas.AddComponent<SoundSettings>();
    if (const auto* s = canvas.world().GetService<GameSettings>()) {
        settings.creditsAddress = s->creditsAddress;
    }
    engine::Button& open = UiFactory::Button(canvas, "SoundButton", anchor, anchor, offsetMin,
                                             offsetMax, "", 40, kButton);
    // Both corners hang from the same anchor, so their difference is the button's height. The icon
    // and label scale with it: at height 100 the icon spans 20 to 80 and the label starts at 90.
    const float height = offsetMax.y - offsetMin.y;
    UiFactory::Label(open.gameObject(), "Name", {0, 0}, {1, 1}, {height * 0.9f, 0}, {-12, 0},
                     "Sound", 40, Align::MiddleLeft, engine::Color::white);
    icon(open.gameObject(), "Icon", Icon::Gear, {height * 0.5f, 0}, height * 0.6f);
    settings.openButton = &open;

    ModalPanel& modal = ModalPanel::Create(canvas, "SoundPanel");
    // Arrange finds this panel by the name "Card" and fits it as 660 by 500, the size these
    // offsets give. Change the name or the size in both places.
    engine::Image& card = UiFactory::Panel(modal.gameObject(), "Card", {0.5f, 0.5f}, {0.5f, 0.5f},
                                           {-330, -250}, {330, 250}, kPaper, true);
    engine::GameObject& cardGo = card.gameObject();
    UiFactory::Label(cardGo, "Title", {0, 1}, {1, 1}, {40, -100}, {-40, -20}, "Sound", 64,
                     Align::MiddleCenter, kInk);
    settings.musicButton =
        &toggle(cardGo, "Music", -120, Icon::Music, settings.musicText, settings.musicOffMark);
    settings.effectsButton = &toggle(cardGo, "Effects", -250, Icon::Effects, settings.effectsText,
                                     settings.effectsOffMark);
    settings.closeButton = &UiFactory::Button(cardGo, "Close", {0.5f, 0}, {0.5f, 0}, {-290, 30},
                                              {-10, 120}, "Done", 44, kDone);
    settings.creditsButton = &UiFactory::Button(cardGo, "Credits", {0.5f, 0}, {0.5f, 0}, {10, 30},
                                                {290, 120}, "Credits", 44, kOff);
    // The panel and the settings share one button, so Escape, which presses the panel's close
    // button, runs the same handler as a tap on Done.
    modal.closeButton = settings.closeButton;
    settings.panel = &modal.gameObject();

    // Over the sound card, so closing it goes back there.
    ModalPanel& credits = ModalPanel::Create(canvas, "CreditsPanel");
    // Also found by name in Arrange, with its size of 1040 by 760 repeated there.
    engine::Image& sheet = UiFactory::Panel(credits.gameObject(), "Card", {0.5f, 0.5f},
                                            {0.5f, 0.5f}, {-520, -380}, {520, 380}, kPaper, true);
    UiFactory::Label(sheet.gameObject(), "Title", {0, 1}, {1, 1}, {40, -110}, {-40, -20}, "Credits",
                     72, Align::MiddleCenter, kInk);
    // Read at a comfortable size: where it runs longer than the card, it scrolls.
    engine::Text& credited = UiFactory::Label(sheet.gameObject(), "Text", {0, 0}, {1, 1}, {50, 140},
                                              {-50, -120}, kCredits, 34, Align::UpperLeft, kInk);
    credited.SetMinFontSize(30);
    credited.gameObject().AddComponent<engine::ScrollView>();
    // Kept only on the ModalPanel; Awake reaches it through creditsPanel.
    credits.closeButton = &UiFactory::Button(sheet.gameObject(), "Close", {0.5f, 0}, {0.5f, 0},
                                             {-140, 30}, {140, 120}, "Back", 44, kDone);
    settings.creditsPanel = &credits.gameObject();
    return settings;
}

// Sets both groups whether muted or not, so a mute left on the device is lifted when the store
// says sound is on.
void SoundSettings::Apply(engine::World& world) {
    auto* device = world.GetService<engine::AudioDevice>();
    if (!device) return;
    device->SetGroupMuted(engine::AudioGroup::Music, stored(world, kMuteMusicKey));
    device->SetGroupMuted(engine::AudioGroup::Effects, stored(world, kMuteEffectsKey));
}

bool SoundSettings::musicMuted() const {
    return stored(world(), kMuteMusicKey);
}

bool SoundSettings::effectsMuted() const {
    return stored(world(), kMuteEffectsKey);
}

void SoundSettings::SetMusicMuted(bool muted) {
    set(kMuteMusicKey, muted);
}

void SoundSettings::SetEffectsMuted(bool muted) {
    set(kMuteEffectsKey, muted);
}

void SoundSettings::Awake() {
    Apply(world());
    auto listen = [this](const engine::Ref<engine::Button>& button, auto handler) {
        if (engine::Button* b = button.get()) {
            b->onClick().Add(*this, [this, handler] {
                // Not the HUD's click event: the card is in the menu too,
                // which raises no game event.
                AudioManager::ClickLoaded(world());
                handler();
            });
        }
    };
    auto showPanel = [this](bool shown) { Show(shown); };
    // A missing panel counts as closed, and Show then does nothing.
    listen(openButton, [showPanel, this] {
        const engine::GameObject* p = panel.get();
        showPanel(!(p && p->activeSelf()));
    });
    listen(closeButton, [showPanel] { showPanel(false); });
    auto showCredits = [this](bool shown) {
        if (engine::GameObject* c = creditsPanel.get()) c->SetActive(shown);
    };
    // The panel is only for an empty address; with an address but no opener, the press just
    // clicks.
    listen(creditsButton, [showCredits, this] {
        if (creditsAddress.empty()) {
            showCredits(true);
        } else if (auto* opener = world().GetService<engine::UrlOpener>()) {
            opener->Open(creditsAddress);
        }
    });
    // The Back button is not a field of this class, so it is looked up on the panel's own
    // component.
    if (engine::GameObject* c = creditsPanel.get()) {
        if (auto* modal = c->GetComponent<ModalPanel>()) {
            listen(modal->closeButton, [showCredits] { showCredits(false); });
        }
    }
    listen(musicButton, [this] { SetMusicMuted(!musicMuted()); });
    listen(effectsButton, [this] { SetEffectsMuted(!effectsMuted()); });
    // Comes last so that the toggles, built with empty labels, show the stored state before the
    // first press.
    refresh();
}

void SoundSettings::Show(bool shown) {
    if (engine::GameObject* p = panel.get()) p->SetActive(shown);
}

void SoundSettings::Arrange(const engine::ScreenLayout::Frame& frame) {
    for (auto [shade, size] : {std::pair{panel.get(), glm::vec2(660.0f, 500.0f)},
                               {creditsPanel.get(), glm::vec2(1040.0f, 760.0f)}}) {
        // A missing shade, card or RectTransform each ends in a null `rt`, and that card is
        // skipped.
        engine::Transform* card = shade ? shade->transform().Find("Card") : nullptr;
        if (auto* rt = card ? card->gameObject().GetComponent<engine::RectTransform>() : nullptr) {
            UiFactory::FitCard(*rt, frame, size);
        }
    }
}

// The store is written before refresh, which reads it back; the other way round the toggle would
// show the old state.
void SoundSettings::set(const char* key, bool muted) {
    if (auto* store = world().GetService<engine::KeyValueStore>())
        store->SetInt(key, muted ? 1 : 0);
    if (auto* device = world().GetService<engine::AudioDevice>()) {
        device->SetGroupMuted(groupOf(key), muted);
    }
    refresh();
}

void SoundSettings::refresh() {
    const bool music = musicMuted();
    const bool effects = effectsMuted();
    if (engine::Text* t = musicText.get()) t->SetText(music ? "Music: off" : "Music: on");
    if (engine::Text* t = effectsText.get()) t->SetText(effects ? "Effects: off" : "Effects: on");
    if (engine::GameObject* m = musicOffMark.get()) m->SetActive(music);
    if (engine::GameObject* m = effectsOffMark.get()) m->SetActive(effects);
    // The first pair names its type so that the braced second one can convert to it.
    for (auto [button, off] :
         {std::pair{musicButton.get(), music}, {effectsButton.get(), effects}}) {
        if (!button) continue;
        if (auto* image = button->gameObject().GetComponent<engine::Image>()) {
            image->SetColor(off ? kOff : kOn);
        }
    }
}

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
class World;
}  // namespace engine

namespace game {

// The game's icons, painted in code into one texture: bubble panels, faces,
// answers and the sound settings. Icons go next to words, never instead of them.
class IconAtlas {
public:
    enum class Icon {
        Coin,
        Holidays,
        Sleep,
        Angry,
        Happy,
        Yes,
        No,
        Music,
        Effects,
        Muted,
        Gear,
        Calendar,
        Fuming,  // past Angry: a darker face shouting, steam rising
        Ring,    // white, to tint: a countdown drawn as a radial fill
        Dot,     // a white disc, to tint
    };
    static constexpr int kIconCount = 15;
    static constexpr int kIconPixels = 96;
    static constexpr const char* kTextureId = "look_icons";

    IconAtlas() = delete;

    // Paints the texture into the world's TextureLibrary, once; does nothing
    // without a library (headless runs).
    static void Install(engine::World& world);
    [[nodiscard]] static std::shared_ptr<const engine::Sprite> Sprite(Icon icon);
    // One icon alone at any size (pixels: 1..4096, clamped), RGBA bytes, top
    // row first, transparent around it.
    [[nodiscard]] static std::vector<std::uint8_t> Paint(Icon icon, int pixels);
};

}  // namespace game

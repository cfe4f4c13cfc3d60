#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "game/play/ButtonDirectory.h"

namespace game {

class TraceRecorder;

// A player that acts only by pressing the game's buttons through the pointer
// router, one press at a time, after a human reaction delay:
//   idle     presses Play and nothing else;
//   greedy   hires every CV and accepts every request;
//   careful  hires while it keeps a safety margin, accepts holidays and cheap
//            raises, declines dear ones, sends procrastinators back to work
//            and fires smashers;
//   random   presses any button it can reach, for soak runs.
// careful and random play again after a loss when asked to replay.
class AutoPlayer : public engine::Component {
public:
    enum class Policy { Idle, Greedy, Careful, Random };

    // nullopt for an unknown name.
    [[nodiscard]] static std::optional<Policy> PolicyNamed(std::string_view name);

    // seed: of the player's own draws, so that its choices never shift the
    // game's shared random source. trace may be null.
    AutoPlayer(Policy policy, std::uint64_t seed, bool replay, TraceRecorder* trace);

    // True once the player has stopped playing for good.
    [[nodiscard]] bool finished() const { return finished_; }
    [[nodiscard]] int presses() const { return presses_; }

protected:
    void Update() override;

private:
    // A press being reacted to: a screen button or a button of one hire's
    // bubble, named by the directory's own names (which live for the run),
    // or, for the random player, any name. Deciding allocates nothing.
    struct Intent {
        static constexpr std::size_t kNoHire = static_cast<std::size_t>(-1);
        std::string_view screen;
        std::size_t hire = kNoHire;
        std::string_view button;
        std::string named;
        [[nodiscard]] static Intent Screen(std::string_view name) {
            Intent i;
            i.screen = name;
            return i;
        }
        [[nodiscard]] static Intent Bubble(std::size_t hire, std::string_view button) {
            Intent i;
            i.hire = hire;
            i.button = button;
            return i;
        }
        [[nodiscard]] bool empty() const {
            return screen.empty() && hire == kNoHire && named.empty();
        }
        [[nodiscard]] std::string name() const;
    };

    // What this policy would press now, or empty.
    [[nodiscard]] Intent choose();
    [[nodiscard]] Intent chooseInGame(bool greedy);
    [[nodiscard]] engine::Button* find(const Intent& intent) const;
    [[nodiscard]] bool reachable(std::string_view name) const;
    [[nodiscard]] bool reachable(std::size_t hire, std::string_view button) const;
    [[nodiscard]] bool pressable(const engine::Button* button) const;

    Policy policy_;
    engine::Random random_;
    bool replay_;
    TraceRecorder* trace_;
    ButtonDirectory buttons_;
    int seenLoads_ = -1;
    int gamesStarted_ = 0;
    double nextThinkAt_ = 0.0;  // game seconds
    Intent intent_;             // the press being reacted to
    double pressAt_ = 0.0;
    int presses_ = 0;
    bool finished_ = false;
    bool hintsKnown_ = false;  // whether the run shows the first game's hints is read once
    bool hints_ = false;
};

}  // namespace game

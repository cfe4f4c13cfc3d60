#include "game/play/AutoPlayer.h"

#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeCV.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"
#include "game/play/TraceRecorder.h"
#include "game/ui/FirstGameHints.h"

namespace game {
namespace {

// A human looks again about ten times a second and needs a moment to react.
constexpr double kThinkEvery = 0.1;
constexpr float kReactMin = 0.25f;
constexpr float kReactMax = 0.6f;

constexpr std::string_view kAccept = "request-accept";
constexpr std::string_view kDecline = "request-decline";

}  // namespace

std::string AutoPlayer::Intent::name() const {
    if (!screen.empty()) return std::string(screen);
    if (hire != kNoHire) return "employee " + std::to_string(hire + 1) + " " + std::string(button);
    return named;
}

engine::Button* AutoPlayer::find(const Intent& intent) const {
    if (!intent.screen.empty()) return buttons_.Find(intent.screen);
    if (intent.hire != Intent::kNoHire) return buttons_.FindEmployee(intent.hire, intent.button);
    return intent.named.empty() ? nullptr : buttons_.Find(intent.named);
}

std::optional<AutoPlayer::Policy> AutoPlayer::PolicyNamed(std::string_view name) {
    if (name == "idle") return Policy::Idle;
    if (name == "greedy") return Policy::Greedy;
    if (name == "careful") return Policy::Careful;
    if (name == "random") return Policy::Random;
    return std::nullopt;
}

AutoPlayer::AutoPlayer(Policy policy, std::uint64_t seed, bool replay, TraceRecorder* trace)
    : policy_(policy), random_(seed ^ 0x5eedf00dull), replay_(replay), trace_(trace) {}

bool AutoPlayer::reachable(std::string_view name) const {
    return pressable(buttons_.Find(name));
}

bool AutoPlayer::reachable(std::size_t hire, std::string_view button) const {
    return pressable(buttons_.FindEmployee(hire, button));
}

bool AutoPlayer::pressable(const engine::Button* b) const {
    // Most buttons it asks about are hidden: that answer needs no router.
    if (!b || !b->isActiveAndEnabled() || !b->interactable()) return false;
    const auto* router = world().GetService<engine::PointerRouter>();
    return router && router->IsReachable(*b);
}

void AutoPlayer::Update() {
    engine::World& w = world();
    if (w.scenes().loadCount() != seenLoads_) {
        seenLoads_ = w.scenes().loadCount();
        buttons_.Refresh(w);
        intent_ = {};
        if (w.scenes().activeSceneIndex() == 1) ++gamesStarted_;
    }
    buttons_.Track();
    if (finished_) return;
    // A first game's hint holds the clock: read, it is tapped away at once
    // (the reaction delay would never end on a held clock). Only looked for
    // where the run shows hints: a frame of a headless game is short.
    if (!hintsKnown_) {
        const auto* setting = w.GetService<FirstGameHints::Setting>();
        hints_ = setting && setting->on;
        hintsKnown_ = true;
    }
    if (engine::Button* hint = hints_ ? buttons_.Find("hint") : nullptr; pressable(hint)) {
        if (w.GetService<engine::PointerRouter>()->Press(*hint)) {
            ++presses_;
            if (trace_) trace_->RecordPress("hint");
        }
        return;
    }
    const double now = w.clock().time();

    if (!intent_.empty()) {
        if (now < pressAt_) return;
        // Look again: the moment may have passed while reacting.
        engine::Button* b = find(intent_);
        auto* router = w.GetService<engine::PointerRouter>();
        if (b && router && router->Press(*b)) {
            ++presses_;
            if (trace_) trace_->RecordPress(intent_.name());
        }
        intent_ = {};
        nextThinkAt_ = now + kThinkEvery;
        return;
    }
    if (now < nextThinkAt_) return;
    nextThinkAt_ = now + kThinkEvery;
    intent_ = choose();
    if (!intent_.empty()) pressAt_ = now + random_.Range(kReactMin, kReactMax);
}

AutoPlayer::Intent AutoPlayer::choose() {
    const bool replays = replay_ && (policy_ == Policy::Careful || policy_ == Policy::Random);
    const bool atMenu = reachable("play");
    const bool advert = reachable("advert-close");
    const bool gameOver = reachable("gameover-play-again");
    // Back at the menu or at the end of a game: only a replaying player goes on.
    if (!replays && gamesStarted_ >= 1 && (atMenu || advert || gameOver)) {
        finished_ = true;
        return {};
    }

    if (policy_ == Policy::Random) {
        // Not every look ends in a press: a person also just watches.
        if (random_.Value() > 0.3f) return {};
        std::vector<std::string> options;
        const auto* router = world().GetService<engine::PointerRouter>();
        for (const ButtonDirectory::Entry& e : buttons_.All()) {
            // Pausing and the sound card only hold the game up; the random
            // player keeps playing.
            if (e.name.starts_with("pause") || e.name.starts_with("sound")) continue;
            if (router && router->IsReachable(*e.button)) options.push_back(e.name);
        }
        if (options.empty()) return {};
        Intent pick;
        pick.named =
            options[static_cast<std::size_t>(random_.Next(static_cast<int>(options.size())))];
        return pick;
    }

    if (atMenu) return Intent::Screen("play");
    if (advert) return Intent::Screen("advert-close");
    if (gameOver) return Intent::Screen("gameover-play-again");
    if (policy_ == Policy::Idle) return {};
    return chooseInGame(policy_ == Policy::Greedy);
}

AutoPlayer::Intent AutoPlayer::chooseInGame(bool greedy) {
    MoneyManager* money = GameMetaManager::Money();
    OfficeManager* office = GameMetaManager::Office();
    EmployeeManager* roster = GameMetaManager::Employee();
    if (!money || !office || !roster) return {};

    if (reachable("cv-accept")) {
        if (greedy) return Intent::Screen("cv-accept");
        const CVManager* cvs = GameMetaManager::CVs();
        const EmployeeCV* cv = cvs ? cvs->PendingCV() : nullptr;
        // Keeps two days of running costs after paying for the hire.
        const long long margin = 2LL * office->GetDailyCost();
        if (cv && static_cast<long long>(money->CurrentMoney()) - cv->MoneyCost() >= margin) {
            return Intent::Screen("cv-accept");
        }
        return Intent::Screen("cv-reject");
    }

    const auto& hired = roster->HireOrder();
    for (std::size_t i = 0; i < hired.size(); ++i) {
        const EmployeeController* e = hired[i].get();
        if (!e) continue;
        auto who = [i](std::string_view button) { return Intent::Bubble(i, button); };
        if (reachable(i, kAccept)) {
            if (greedy) return who(kAccept);
            if (e->NextRequest == EmployeeController::RequestType::Holidays) {
                return who(kAccept);
            }
            // A refusal costs the employee twice the happiness of a lost
            // prompt, often all it has left, so a raise counts as cheap
            // whenever paying it still leaves a day of running costs.
            const bool cheap = static_cast<long long>(money->CurrentMoney()) - e->RequestValue >=
                               office->GetDailyCost();
            return who(cheap ? kAccept : kDecline);
        }
        if (greedy) continue;
        if (reachable(i, "fire")) return who("fire");
        if (reachable(i, "force-work")) return who("force-work");
    }
    return {};
}

}  // namespace game

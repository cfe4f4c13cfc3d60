// Headless runs skip the work that only shapes the look (poses, hinges,
// moving bubbles nobody can tap clear of the others) and the sounds' samples,
// which their device never reads.
// Whether that work runs must change nothing a player or a tool can tell
// from the run: the trace and the summary stay byte for byte the same.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/content/BubbleLayout.h"
#include "game/content/FigurePose.h"
#include "game/content/HingeSwing.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameSetup.h"
#include "game/play/RunSummary.h"
#include "game/play/TraceRecorder.h"
#include "game/play/TracedAudioDevice.h"

namespace {

struct Played {
    std::string trace;
    std::string summary;
    bool posed = false;                 // some limb of some employee was turned
    bool swung = false;                 // some door or window turned on its hinge
    std::uint64_t popupPlacements = 0;  // popups-only bubbles moved clear
    int sources = 0;                    // audio sources with a clip
    bool synthesised = false;           // some clip's samples were made
    int losses = 0;
};

// One headless run as the command line plays it, with the look's work done
// or skipped.
Played Play(game::AutoPlayer::Policy policy, std::uint64_t seed, double seconds, bool presented) {
    engine::ScopedLogCapture quiet;
    const auto store = std::filesystem::temp_directory_path() /
                       ("deskbound-unseen-" + std::to_string(::getpid()) + "-" +
                        std::to_string(seed) + (presented ? "-seen" : "-unseen"));
    Played out;
    {
        engine::Runtime runtime(seed);
        engine::World& world = runtime.world();
        world.clock().SetFixedStep(1.0 / 60.0);
        world.clock().SetTickBase(seed * 7919u);
        game::GameDevices devices;
        auto traced =
            std::make_unique<game::TracedAudioDevice>(std::make_unique<engine::NullAudioDevice>());
        game::TracedAudioDevice& audio = *traced;
        devices.audio = std::move(traced);
        devices.urls = std::make_unique<engine::RecordingUrlOpener>();
        devices.store = std::make_unique<engine::KeyValueStore>(store);
        game::InstallGame(runtime, game::LoadGameData(DESKBOUND_TEST_DATA_DIR), std::move(devices),
                          /*headless=*/true);
        // The only difference between the two runs.
        world.SetPresented(presented);

        engine::GameObject& driver = world.CreateGameObject("RunDriver");
        world.DontDestroyOnLoad(driver);
        auto& recorder = driver.AddComponent<game::TraceRecorder>(
            [&out](std::string_view line) { (out.trace += line) += '\n'; });
        driver.AddComponent<game::AutoPlayer>(policy, seed, /*replay=*/true, &recorder);
        audio.SetListener([&recorder](std::string_view name) { recorder.RecordSound(name); });

        const glm::quat still(1.0f, 0.0f, 0.0f, 0.0f);
        engine::Ref<game::BubbleLayout> layout;
        std::uint64_t placedBefore = 0;  // by the layouts of earlier games
        while (world.clock().time() < seconds) {
            runtime.RunFrame();
            if (auto* now = world.FindObjectOfType<game::BubbleLayout>();
                now && now != layout.get()) {
                placedBefore = out.popupPlacements;
                layout = now;
            }
            if (const game::BubbleLayout* l = layout.get()) {
                out.popupPlacements = placedBefore + l->popupPlacements();
            }
            for (const game::FigurePose* pose : world.FindObjectsOfType<game::FigurePose>()) {
                const engine::Transform* arm = pose->transform().Find("Figure/Upper/ArmL");
                if (arm && arm->localRotation() != still) out.posed = true;
            }
            for (const game::HingeSwing* hinge : world.FindObjectsOfType<game::HingeSwing>()) {
                if (hinge->angle() != 0.0f) out.swung = true;
            }
        }
        for (const engine::AudioSource* source : world.FindObjectsOfType<engine::AudioSource>()) {
            if (!source->clip()) continue;
            ++out.sources;
            out.synthesised = out.synthesised || source->clip()->SamplesMade();
        }
        out.summary = game::MakeRunSummary(world, recorder).dump();
        out.losses = recorder.losses();
    }
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    return out;
}

struct Case {
    const char* name;
    game::AutoPlayer::Policy policy;
    std::uint64_t seed;
    double seconds;
    bool loses;
};

class UnseenLookTest : public ::testing::TestWithParam<Case> {};

TEST_P(UnseenLookTest, TraceAndSummaryAreTheSameBytesWithOrWithoutTheLook) {
    const Case& c = GetParam();
    const Played seen = Play(c.policy, c.seed, c.seconds, true);
    const Played unseen = Play(c.policy, c.seed, c.seconds, false);
    // The look's work really ran in one and really rested in the other.
    EXPECT_TRUE(seen.posed);
    EXPECT_TRUE(seen.swung);
    EXPECT_FALSE(unseen.posed);
    EXPECT_FALSE(unseen.swung);
    EXPECT_GT(seen.popupPlacements, 0u);
    EXPECT_LT(unseen.popupPlacements, seen.popupPlacements / 2);
    // Sounds were played, to a device that plays nothing: none was made.
    EXPECT_NE(seen.trace.find(R"("event":"sound")"), std::string::npos);
    EXPECT_GE(unseen.sources, 17);
    EXPECT_FALSE(seen.synthesised || unseen.synthesised);
    ASSERT_GT(seen.trace.size(), 1000u);
    EXPECT_TRUE(seen.trace == unseen.trace) << "the trace changed with the look";
    EXPECT_EQ(seen.summary, unseen.summary);
    if (c.loses) {
        EXPECT_GT(seen.losses, 0);
    }
}

// Greedy plays until it loses (windows open for the jumps, the game-over
// screen, the menu); careful and random hire, answer and grow the office.
INSTANTIATE_TEST_SUITE_P(
    Policies, UnseenLookTest,
    ::testing::Values(Case{"greedy", game::AutoPlayer::Policy::Greedy, 2, 480.0, true},
                      Case{"careful", game::AutoPlayer::Policy::Careful, 5, 300.0, false},
                      Case{"random", game::AutoPlayer::Policy::Random, 7, 300.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

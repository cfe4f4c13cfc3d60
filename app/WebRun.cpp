#include "app/WebRun.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <glm/common.hpp>
#include "app/Players.h"
#include "engine/app/Runtime.h"
#include "engine/app/web/WebApp.h"
#include "engine/audio/web/OpenAlAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/web/IdbfsFileSystem.h"
#include "engine/core/web/WebUrlOpener.h"

#include "engine/render/RenderQuality.h"
#include "engine/render/Screen.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeController.h"
#include "game/hiring/EmployeeManager.h"
#include "game/play/ButtonDirectory.h"
#include "game/play/GameSetup.h"
#include "game/play/RunSummary.h"
#include "game/play/TraceRecorder.h"

namespace {

// Where the page puts things: the packed data, and the IndexedDB mount.
constexpr const char* kDataDir = "/data";
constexpr const char* kStoreDir = "/store";

// The page's one game: it outlives main, which returns once the browser
// runs the frames. Members go in reverse order, the file system last.
struct WebGame {
    std::unique_ptr<engine::IdbfsFileSystem> files = std::make_unique<engine::IdbfsFileSystem>();
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::WebApp> app;
    engine::Ref<game::TraceRecorder> recorder;
    std::string answer;  // the last text handed to the page
};

std::unique_ptr<WebGame> theGame;

// clang-format off
EM_JS(void, web_show_failure, (const char* line), {
    if (typeof Module !== 'undefined' && Module['onFailure'])
        Module['onFailure'](UTF8ToString(line));
});
// clang-format on

void fail(const std::string& line) {
    std::fprintf(stderr, "deskbound: %s\n", line.c_str());
    web_show_failure(line.c_str());
}

}  // namespace

int RunWeb(const Options& o, bool fixedStep) {
    game::GameData data;
    try {
        data = game::LoadGameData(o.dataDir.empty() ? std::string(kDataDir) : o.dataDir);
    } catch (const std::exception& e) {
        fail(e.what());
        return 2;
    }
    // A new game each visit, unless the address asks for a seed.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nowMs = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    const std::uint64_t seed = o.seed.value_or(nowMs);
    theGame = std::make_unique<WebGame>();
    WebGame& g = *theGame;
    g.runtime = std::make_unique<engine::Runtime>(seed);
    g.runtime->world().clock().SetTickBase(nowMs);

    std::string why;
    game::GameDevices devices;
    devices.audio = engine::OpenAlAudioDevice::OpenOrSilent(&why);
    if (!why.empty())
        std::fprintf(stderr, "%s\n", why.c_str());  // not fatal: the game plays silent
    devices.urls = std::make_unique<engine::WebUrlOpener>();
    devices.store = std::make_unique<engine::KeyValueStore>(
        o.storeDir.empty() ? std::filesystem::path(kStoreDir) : std::filesystem::path(o.storeDir),
        *g.files);
    game::InstallGame(*g.runtime, data, std::move(devices), /*headless=*/false);
    // Always attached: the recorder counts games and days for the page's
    // state query; a player only when the address asks for one.
    Players players = AttachPlayers(g.runtime->world(), o, seed, std::nullopt, nullptr);
    g.recorder = engine::Ref<game::TraceRecorder>(players.recorder);

    engine::WebApp::Options web;
    if (fixedStep) web.fixedStep = o.dt;
    // "auto" (or none) leaves the choice to the frame times.
    web.quality = engine::RenderQuality::LevelNamed(o.quality);
    why.clear();
    g.app = engine::WebApp::Open(*g.runtime, web, &why);
    if (!g.app) {
        fail(why);
        theGame.reset();
        return 1;
    }
    g.app->Start();
    return 0;
}

// What the page and its tests may ask the running game. Each answer is a
// JSON text, valid until the next call.
extern "C" {

// The summary the headless run prints, of the game now, with where each
// employee stands on the floor ("employees": [[x, z], ...] in metres) and
// the render quality level drawn at ("quality", 0..3).
EMSCRIPTEN_KEEPALIVE const char* deskbound_state() {
    if (!theGame || !theGame->recorder) return "null";
    nlohmann::ordered_json state =
        game::MakeRunSummary(theGame->runtime->world(), *theGame->recorder);
    nlohmann::json employees = nlohmann::json::array();
    engine::World& world = theGame->runtime->world();
    // Only in a game: without a coordinator the accessor logs a warning.
    const game::EmployeeManager* roster = world.FindObjectOfType<game::GameMetaManager>()
                                              ? game::GameMetaManager::Employee()
                                              : nullptr;
    if (roster) {
        for (const auto& employee : roster->EmployeeList()) {
            if (!employee) continue;
            const glm::vec3 at = employee->transform().position();
            employees.push_back({at.x, at.z});
        }
    }
    state["employees"] = std::move(employees);
    if (theGame->app) state["quality"] = theGame->app->qualityLevel();
    theGame->answer = state.dump();
    return theGame->answer.c_str();
}

// Every named button of the scene now (names as the scripts use them):
// {"name": {"x","y","width","height","reachable"}, ...} in CSS pixels from
// the page's top left.
EMSCRIPTEN_KEEPALIVE const char* deskbound_buttons() {
    if (!theGame || !theGame->app) return "null";
    engine::World& world = theGame->runtime->world();
    const auto* router = world.GetService<engine::PointerRouter>();
    if (!router) return "null";
    game::ButtonDirectory buttons;
    buttons.Refresh(world);
    const double k = 1.0 / theGame->app->pixelRatio();
    nlohmann::json answer = nlohmann::json::object();
    for (const game::ButtonDirectory::Entry& entry : buttons.All()) {
        const engine::RectTransform* rt = entry.button ? entry.button->rectTransform() : nullptr;
        if (!rt) continue;
        const auto corners = rt->GetScreenCorners();
        glm::vec2 lo = corners[0];
        glm::vec2 hi = corners[0];
        for (const glm::vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        answer[entry.name] = {{"x", lo.x * k},
                              {"y", lo.y * k},
                              {"width", (hi.x - lo.x) * k},
                              {"height", (hi.y - lo.y) * k},
                              {"reachable", router->IsReachable(*entry.button)}};
    }
    theGame->answer = answer.dump();
    return theGame->answer.c_str();
}

}  // extern "C"

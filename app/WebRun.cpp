#include "app/WebRun.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <glm/common.hpp>
#include "app/Players.h"
#include "engine/anim/Renderer.h"
#include "engine/app/Runtime.h"
#include "engine/app/web/WebApp.h"
#include "engine/audio/web/OpenAlAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/OneLine.h"
#include "engine/core/ParseNumber.h"
#include "engine/core/Url.h"
#include "engine/core/web/IdbfsFileSystem.h"
#include "engine/core/web/WebUrlOpener.h"
#include "engine/nav/NavSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Screen.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeController.h"
#include "game/hiring/EmployeeManager.h"
#include "game/play/AutoPlayer.h"
#include "game/play/ButtonDirectory.h"
#include "game/play/GameSetup.h"
#include "game/play/RunSummary.h"
#include "game/play/TraceRecorder.h"

namespace {

// Where the page puts things: the packed data, and the IndexedDB mount.
constexpr const char* kDataDir = "/data";
constexpr const char* kStoreDir = "/store";
// One tile a frame: a browser bakes a tile slower than the desktop does.
constexpr int kFixedStepNavTilesPerFrame = 1;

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
EM_JS(void, web_show_failure, (const char* line, int badAddress), {
    if (typeof Module !== 'undefined' && Module['onFailure'])
        Module['onFailure'](UTF8ToString(line), badAddress !== 0);
});

// The log's lines as the browser's console has them: information is no
// warning, so a normal game leaves the console's warnings and errors empty.
EM_JS(void, web_log, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level >= 3) console.error(line);
    else if (level === 2) console.warn(line);
    else console.info(line);
});

// The folder the page was loaded from ("https://host/games/deskbound/"),
// without its query: what a shared result links to. Writes at most `size`
// bytes with the terminating zero; returns the bytes the whole needs.
EM_JS(int, web_page_folder, (char* out, int size), {
    var folder = new URL('./', window.location.href).href;
    stringToUTF8(folder, out, size);
    return lengthBytesUTF8(folder) + 1;
});
// clang-format on

void fail(const std::string& line) {
    web_show_failure(line.c_str(), 0);
    std::fprintf(stderr, "deskbound: %s\n", line.c_str());
}

void logToConsole(engine::LogLevel level, std::string_view text) {
    const std::string line(text);
    web_log(static_cast<int>(level), line.c_str());
}

std::string pageFolder() {
    std::string folder(2048, '\0');
    const int needed = web_page_folder(folder.data(), static_cast<int>(folder.size()));
    // Longer than any address a host gives: better no link than a cut one.
    if (needed <= 0 || static_cast<std::size_t>(needed) > folder.size()) return {};
    folder.resize(static_cast<std::size_t>(needed - 1));
    return folder;
}

// At most 40 characters of a value from the address (never a cut UTF-8
// sequence), on one line, with "…" when cut.
std::string quoted(std::string_view value) {
    constexpr int kMaxCharacters = 40;
    std::size_t end = 0;
    int characters = 0;
    while (end < value.size() && characters < kMaxCharacters) {
        ++end;
        while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xc0) == 0x80) ++end;
        ++characters;
    }
    const bool cut = end < value.size();
    return "\"" + engine::OneLine(value.substr(0, end)) + (cut ? "\u2026" : "") + "\"";
}

// What the page's query may hold, and the words for a value that will not do.
struct AddressValue {
    std::string_view flag;
    std::string_view key;
    bool (*good)(std::string_view);
    std::string_view rule;
};

bool wholeSeed(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool stepSeconds(std::string_view text) {
    double value = 0;
    return engine::ParseNumber(text, value) && std::isfinite(value) && value >= 1e-4 &&
           value <= 1.0;
}

bool policy(std::string_view text) {
    return game::AutoPlayer::PolicyNamed(text).has_value();
}

const AddressValue kAddressValues[] = {
    {"--seed", "seed", wholeSeed, "a whole number from 0 to 18446744073709551615"},
    {"--autoplay", "autoplay", policy, "idle, greedy, careful or random"},
    {"--dt", "dt", stepSeconds, "a number of seconds from 0.0001 to 1"},
};

}  // namespace

std::optional<int> CheckWebAddress(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const std::string_view value = argv[i + 1];
        for (const AddressValue& v : kAddressValues) {
            if (flag != v.flag || v.good(value)) continue;
            const std::string line = "The address's " + std::string(v.key) + " must be " +
                                     std::string(v.rule) + ", not " + quoted(value) + ".";
            web_show_failure(line.c_str(), 1);
            std::fprintf(stderr, "deskbound: %s\n", line.c_str());
            return 2;
        }
    }
    return std::nullopt;
}

int RunWeb(const Options& o, bool fixedStep) {
    engine::Log::SetSink(&logToConsole);
    game::GameData data;
    try {
        data = game::LoadGameData(o.dataDir.empty() ? std::string(kDataDir) : o.dataDir);
    } catch (const std::exception& e) {
        fail(e.what());
        return 2;
    }
    // The page is where the game is had, and its credits are a page beside it.
    if (const std::string folder = pageFolder(); engine::Url::IsWebAddress(folder)) {
        data.settings.appStoreLink = folder;
        data.settings.creditsAddress = folder + "credits.html";
    }
    // A new game each visit, unless the address asks for a seed: then the
    // same game as the headless run's with that seed, in every browser.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nowMs = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    const std::uint64_t seed = o.seed.value_or(nowMs);
    theGame = std::make_unique<WebGame>();
    WebGame& g = *theGame;
    g.runtime = std::make_unique<engine::Runtime>(seed);
    g.runtime->world().clock().SetTickBase(o.seed ? SeededTickBase(seed) : nowMs);

    std::string why;
    game::GameDevices devices;
    devices.audio = engine::OpenAlAudioDevice::OpenOrSilent(&why);
    if (!why.empty())
        std::fprintf(stderr, "%s\n", why.c_str());  // not fatal: the game plays silent
    devices.urls = std::make_unique<engine::WebUrlOpener>();
    devices.store = std::make_unique<engine::KeyValueStore>(
        o.storeDir.empty() ? std::filesystem::path(kStoreDir) : std::filesystem::path(o.storeDir),
        *g.files);
    // A person at the page reads the first game's hints; a player the
    // address asks for does not.
    data.firstGameHints = o.autoplay.empty();
    game::InstallGame(*g.runtime, data, std::move(devices), /*headless=*/false);
    // With a fixed step a frame's work is fixed too: new paths arrive after
    // as many frames in every browser, however fast it bakes.
    if (fixedStep) {
        if (auto* nav = g.runtime->world().GetService<engine::NavSystem>())
            nav->SetFramePacedRebuilds(kFixedStepNavTilesPerFrame);
    }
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

// What the office covers of the page in a game, in CSS pixels from the
// page's top left, {"x","y","width","height"}; null out of a game.
EMSCRIPTEN_KEEPALIVE const char* deskbound_office() {
    if (!theGame || !theGame->app) return "null";
    engine::World& world = theGame->runtime->world();
    const engine::GameObject* eye = world.FindWithTag("MainCamera");
    const auto* camera = eye ? eye->GetComponent<engine::Camera>() : nullptr;
    if (!camera || !world.FindObjectOfType<game::GameMetaManager>()) return "null";
    glm::vec2 lo(1e30f);
    glm::vec2 hi(-1e30f);
    for (const engine::Renderer* r : world.FindObjectsOfType<engine::Renderer>()) {
        if (!r->visible()) continue;
        const engine::Rect box = camera->WorldToScreenRect(r->worldBounds());
        lo = glm::min(lo, box.min());
        hi = glm::max(hi, box.max());
    }
    if (lo.x > hi.x) return "null";
    const double k = 1.0 / theGame->app->pixelRatio();
    const nlohmann::json room = {{"x", lo.x * k},
                                 {"y", lo.y * k},
                                 {"width", (hi.x - lo.x) * k},
                                 {"height", (hi.y - lo.y) * k}};
    theGame->answer = room.dump();
    return theGame->answer.c_str();
}

}  // extern "C"

#include <cstdio>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "engine/core/Log.h"

#if DESKBOUND_HAS_WINDOW
#include "app/WindowedRun.h"
#include "engine/app/StartTimes.h"
#endif
#if DESKBOUND_WEB
#include <string_view>

#include "app/WebRun.h"
#endif

int main(int argc, char** argv) {
#if DESKBOUND_HAS_WINDOW && !DESKBOUND_WEB
    // First of all, so that the start-up report measures everything after.
    engine::StartTimes startTimes;
#endif
    GuardStandardStreams();
#if DESKBOUND_WEB
    // A bad address value is told in the page's words, not the command line's.
    if (const std::optional<int> exit = CheckWebAddress(argc, argv)) return *exit;
#endif
    Options options;
    if (const std::optional<int> exit = ParseOptions(argc, argv, options)) return *exit;
    // The rules' information lines (the advert service's callbacks) only when
    // asked for; the page sends every line to the browser's console instead.
    if (options.verbose) engine::Log::SetStderrLevel(engine::LogLevel::Debug);
    if (options.headless) return RunHeadless(options);
#if DESKBOUND_WEB
    // The page turns its address's query into these arguments.
    bool fixedStep = false;
    for (int i = 1; i < argc; ++i) fixedStep = fixedStep || std::string_view(argv[i]) == "--dt";
    return RunWeb(options, fixedStep);
#elif DESKBOUND_HAS_WINDOW
    return RunWindowed(options, startTimes);
#else
    std::fprintf(stderr, "deskbound: built without a window; run with --headless\n");
    return 2;
#endif
}

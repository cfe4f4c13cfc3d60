#include <cstdio>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/RunSignals.h"
#include "engine/core/Log.h"

#if DESKBOUND_HAS_WINDOW
#include "app/WindowedRun.h"
#include "engine/app/StartTimes.h"
#endif
#if DESKBOUND_WEB
#include <string_view>

#include "app/WebRun.h"
#endif

namespace {

int Run(int argc, char** argv) {
#if DESKBOUND_HAS_WINDOW && !DESKBOUND_WEB
    // First of all, so that the start-up report measures everything after.
    engine::StartTimes startTimes;
#endif
    GuardStandardStreams();
    IgnoreWriteSignals();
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

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Every navigation rebuild runs on a thread of its own, and glibc gives
    // threads arenas of their own, 64 MiB of address space each, up to eight
    // a core: near a gigabyte reserved for 20 MB used, more than a modest
    // `ulimit -v` allows. One arena for the main thread and one for a worker.
    ::mallopt(M_ARENA_MAX, 2);
#endif
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return ReportOutOfMemory();
    }
}

#include <cstdio>
#include <string>

#include <fmt/core.h>
#include <CLI/CLI.hpp>

#include "engine/app/Runtime.h"

namespace {

struct Options {
    bool headless = false;
    std::uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    double seconds = 0.0;
};

int runHeadless(const Options& o) {
    engine::Runtime runtime(o.seed);
    engine::World& world = runtime.world();
    world.clock().SetFixedStep(o.dt);
    world.scenes().Register(0, "Empty", [](engine::World&) {});
    world.scenes().LoadScene(0);
    do {
        runtime.RunFrame();
    } while (world.clock().time() + 1e-9 < o.seconds);
    fmt::print("{{\"seed\":{},\"frames\":{},\"seconds\":{:.3f},\"scene\":{}}}\n", o.seed,
               world.clock().frameCount(), world.clock().time(), world.scenes().activeSceneIndex());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Deskbound: an office-management game"};
    Options o;
    cli.add_flag("--headless", o.headless, "Run without a window, with a fixed time step");
    cli.add_option("--seed", o.seed, "Seed of the shared random source");
    cli.add_option("--dt", o.dt, "Fixed time step in seconds")->check(CLI::Range(1e-4, 1.0));
    cli.add_option("--seconds", o.seconds, "Stop after this much game time")
        ->check(CLI::NonNegativeNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "deskbound: %s (see --help)\n", e.what());
        return 2;
    }
    return runHeadless(o);
}

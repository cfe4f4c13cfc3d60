/*
 * Opens web addresses by spawning a separate program for each one. Open refuses anything that is
 * not a web address, starts the program without waiting for it, and records its pid in running_.
 * Later calls and the destructor collect the pids that have finished, so ended children do not
 * pile up as zombies.
 */
#include "engine/core/SystemUrlOpener.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Url.h"

extern char** environ;

namespace engine {
namespace {

std::string defaultProgram() {
    // A variable that is set but empty counts as unset.
    if (const char* program = std::getenv("DESKBOUND_URL_OPENER"); program && *program) {
        return program;
    }
    return "xdg-open";
}

}  // namespace

SystemUrlOpener::SystemUrlOpener() : SystemUrlOpener(defaultProgram()) {}

SystemUrlOpener::SystemUrlOpener(std::string program) : program_(std::move(program)) {}

SystemUrlOpener::~SystemUrlOpener() {
    // Openers still running are left to finish; init reaps them once the game
    // has gone.
    reap();
}

void SystemUrlOpener::reap() {
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        // WNOHANG gives 0 for a child still running, which keeps its pid listed. ECHILD means
        // there is no such child left to wait for, so that pid is dropped too.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool SystemUrlOpener::Open(std::string_view url) {
    reap();
    if (!Url::IsWebAddress(url)) {
        Log::Warning(fmt::format("not opening {:?}: not an http or https address", url));
        problem_ = "that is not a web address";
        return false;
    }
    // A string_view need not end in a null character, but argv entries must, hence the copy.
    const std::string address(url);
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(address.c_str()),
                            nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's input or mix into its output (the
    // headless trace may be on stdout); its errors still reach stderr.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = ::posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number directly, so errno is not consulted.
    if (err != 0) {
        Log::Warning(fmt::format("could not start \"{}\" to open {}: {}", program_, address,
                                 std::strerror(err)));
        problem_ = fmt::format("{} could not be started ({})", program_, std::strerror(err));
        return false;
    }
    running_.push_back(pid);
    problem_.clear();
    return true;
}

}  // namespace engine

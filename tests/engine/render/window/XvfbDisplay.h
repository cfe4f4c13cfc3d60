#pragma once

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

// GCC 12 at -O3 sees a false overlap in this header's string building
// (clang knows no such warning, and would warn about the pragma).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

// A display for window tests: the one in $DISPLAY, or a private Xvfb started
// for the run and stopped at its end. `reason` says why there is none.
class XvfbDisplay {
public:
    XvfbDisplay() {
        keepGlDriverLoaded();
        // Without it the display libraries print a stray line on stderr now and
        // then, which tests that read stderr would count.
        if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); !xdg || !*xdg) {
            const std::string dir = "/tmp/deskbound-xdg-" + std::to_string(getpid());
            std::filesystem::create_directories(dir);
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        }
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            ok_ = true;
            return;
        }
        const std::string xvfb = find("Xvfb");
        if (xvfb.empty()) {
            reason_ = "Xvfb is not installed and no DISPLAY is set: window tests skipped";
            return;
        }
        // A number of our own, so parallel test programs do not meet.
        for (int attempt = 0; attempt < 8 && !ok_; ++attempt) {
            const int number = 100 + static_cast<int>((getpid() * 7 + attempt * 131) % 800);
            // Appended, not ":" + ...: g++ 12 warns falsely (-Wrestrict) on that.
            std::string name = ":";
            name += std::to_string(number);
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
            std::string screen = "1280x720x24";
            const char* argv[] = {xvfb.c_str(),   name.c_str(), "-screen", "0",
                                  screen.c_str(), "-nolisten",  "tcp",     nullptr};
            if (posix_spawn(&pid_, xvfb.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                            environ) != 0) {
                pid_ = 0;
                continue;
            }
            const auto socket = "/tmp/.X11-unix/X" + std::to_string(number);
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (std::filesystem::exists(socket)) {
                setenv("DISPLAY", name.c_str(), 1);
                ok_ = true;
            } else {
                stop();
            }
        }
        if (!ok_) reason_ = "Xvfb did not start";
    }
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::string& reason() const { return reason_; }

private:
    // The GL driver is unloaded when a window closes, taking the names of its
    // own one-off allocations with it, so the leak checker could neither see
    // them as reachable nor tell whose they are. Kept loaded, they stay reachable.
    static void keepGlDriverLoaded() {
        for (const char* lib : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
        }
    }

    static std::string find(const std::string& program) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= dirs.size()) {
            const std::size_t end = dirs.find(':', start);
            const std::string dir =
                dirs.substr(start, end == std::string::npos ? end : end - start);
            const std::string candidate = dir + "/" + program;
            if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {};
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }

    pid_t pid_ = 0;
    bool ok_ = false;
    std::string reason_;
};

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

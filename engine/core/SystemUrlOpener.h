#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/core/UrlOpener.h"

namespace engine {

// Opens addresses in the desktop's browser by starting the system opener
// with the address as its single argument (posix_spawnp, never a shell). The
// opener runs detached from the game's input and output; finished openers are
// reaped on later calls.
class SystemUrlOpener final : public UrlOpener {
public:
    // The program named by $DESKBOUND_URL_OPENER, else xdg-open.
    SystemUrlOpener();
    // program is a name looked up in PATH or a path; it gets no arguments
    // other than the address.
    explicit SystemUrlOpener(std::string program);
    ~SystemUrlOpener() override;
    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

    // True once the opener has started; whether it found a browser is
    // beyond the game.
    bool Open(std::string_view url) override;
    [[nodiscard]] std::string_view lastProblem() const override { return problem_; }

    [[nodiscard]] const std::string& program() const { return program_; }

private:
    void reap();

    std::string program_;
    std::vector<pid_t> running_;
    std::string problem_;
};

}  // namespace engine

/*
 * Builds a name beside the target from the process id and 64 random bits, drawn from one generator
 * seeded on first use.
 */
#include "engine/core/FileSystem.h"

#include <cstdint>
#include <random>

#include <fmt/format.h>
#include <unistd.h>

namespace engine {

std::filesystem::path FileSystem::TemporaryName(const std::filesystem::path& file) {
    static std::mt19937_64 random(std::random_device{}() ^
                                  (static_cast<std::uint64_t>(::getpid()) << 32));
    return fmt::format("{}.tmp-{}-{:016x}", file.string(), ::getpid(), random());
}

}  // namespace engine

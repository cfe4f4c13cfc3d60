// The input as the key-value store's file on an in-memory disk.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/ScopedLogCapture.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kDir = "/data/deskbound";
const std::string kFile = std::string(kDir) + "/store.txt";
constexpr const char* kProbe = "fuzz probe";

// Opens the store on disk, adds and removes one key, and returns the file it
// then holds; the load must be silent unless the file is the refused input.
std::string SaveOnce(engine::MemoryFileSystem& disk, bool refused) {
    engine::ScopedLogCapture log;
    engine::KeyValueStore store(kDir, disk);
    if (log.lines().size() != (refused ? 1u : 0u)) {
        fuzz::Finding(refused ? "a refused file is not refused the second time"
                              : "a file the store read or wrote itself is refused",
                      log.lines().empty() ? "" : log.lines()[0].text);
    }
    log.Clear();
    store.SetInt(kProbe, 1);
    if (store.GetInt(kProbe, 0) != 1) fuzz::Finding("a value set is not read back", kProbe);
    store.DeleteKey(kProbe);
    if (!log.lines().empty()) fuzz::Finding("saving failed", log.lines()[0].text);
    const std::optional<std::string> saved = disk.Contents(kFile);
    if (!saved) fuzz::Finding("the store file is gone after a save", kFile);
    return *saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    engine::MemoryFileSystem disk;
    disk.SetStoredFile(kFile, input);

    bool refused = false;
    {
        engine::ScopedLogCapture log;
        engine::KeyValueStore store(kDir, disk);
        if (!log.lines().empty()) {
            refused = true;
            if (log.lines().size() != 1 || log.lines()[0].level != engine::LogLevel::Warning) {
                fuzz::Finding("a refused file must give exactly one warning", log.lines()[0].text);
            }
            const std::string& line = log.lines()[0].text;
            fuzz::CheckErrorLine(line, "key-value store " + kFile + ": ");
            if (store.HasKey("_best")) fuzz::Finding("a refused file still gave values", line);
        }
    }

    // Whatever it held survives a save: as values read back, or kept aside.
    const std::string first = SaveOnce(disk, refused);
    if (refused && disk.Contents(kFile + ".refused") != input) {
        fuzz::Finding("the refused file was not kept beside the new one", kFile + ".refused");
    }
    // A file the store wrote reads back to the same values, so saving it
    // again gives the same bytes.
    const std::string second = SaveOnce(disk, false);
    if (first != second) fuzz::Finding("a save does not read back as it was written", first);
    // Reading and writing back never adds anything: the written form is the
    // shortest one (no leading zeros, no needless escapes).
    if (!refused && first.size() > input.size()) {
        fuzz::Finding("the file grew when read and written back", first);
    }
    return 0;
}

#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/FileSystem.h"

namespace engine {

// The player's persistent integers, in one file in one directory.
//
// Every change is written at once, whole, to a temporary file beside the real
// one, flushed, renamed over it, and the directory flushed: after a crash at
// any point the file holds the old values or the new ones, never a mix.
//
// Each save's temporary file has a name of its own, created exclusively and
// never through a link, so games sharing the folder never write into each
// other's file and a reader always finds an old or a new whole file. Writers
// take no lock: a save writes the whole of this game's values, so the last
// rename wins, which is what the stored values mean (the days of the last
// lost game); a lock would only add a wait that a stuck game could make last
// for ever.
//
// File format (text):
//   deskbound-store 1
//   <escaped key>=<decimal int>
//   ...
//   end
// Keys are percent-escaped (every byte outside '!'..'~', and '%' and '='), so
// any string is a key. A file that is damaged, unreadable or written by a
// newer version reads as empty, with one warning naming it; it is left as it
// is until the next change, and then kept beside the new file as
// "<file>.refused" (or ".refused.2" and on: no refused copy replaces another)
// instead of being overwritten. A FIFO or a device in the file's place is
// refused at once, without waiting on it.
class KeyValueStore {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr std::string_view kFileName = "store.txt";
    // A store file larger than this is taken as damaged.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // The store in directory on the real disk.
    explicit KeyValueStore(std::filesystem::path directory);
    // The store in directory on fileSystem, which must outlive it.
    KeyValueStore(std::filesystem::path directory, FileSystem& fileSystem);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // $DESKBOUND_STORE_DIR if set, else $XDG_DATA_HOME/deskbound (when that
    // is an absolute path), else ~/.local/share/deskbound.
    static std::filesystem::path DefaultDirectory();

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    // Sets and saves at once; a failed save is logged and the value is kept
    // in memory for this run.
    void SetInt(std::string_view key, int value);
    // Takes a value another writer has stored already (a recording's values,
    // stored by the window it was made in): set and announced like SetInt,
    // but not saved again on its own, so any number of them cost no more
    // than setting them. The next save writes it with the rest.
    void Adopt(std::string_view key, int value);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    // Removes and saves at once; nothing happens when the key is not there.
    void DeleteKey(std::string_view key);
    // Writes the file if anything changed since the last good save. False
    // (with a warning) when writing failed; the next call tries again.
    bool Save();

    // False while a value set is not on disk: a save failed and none has
    // succeeded since.
    [[nodiscard]] bool saved() const { return !dirty_; }
    // The warning of the last failed save; empty when none failed.
    [[nodiscard]] const std::string& lastSaveError() const { return lastSaveError_; }

    [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
    // Every key and its value, as they stand.
    [[nodiscard]] const std::map<std::string, int, std::less<>>& values() const { return values_; }
    [[nodiscard]] std::filesystem::path filePath() const { return directory_ / kFileName; }

    // After every SetInt, with the key and the value; for traces and tools.
    Event<std::string_view, int> OnValueSet;

    // Encoding used in the file, exposed for tests and tools.
    static std::string Serialize(const std::map<std::string, int, std::less<>>& values);

private:
    void load();
    void put(std::string_view key, int value);

    std::filesystem::path directory_;
    std::unique_ptr<FileSystem> ownedFileSystem_;
    FileSystem& fileSystem_;
    std::map<std::string, int, std::less<>> values_;
    bool dirty_ = false;
    bool keepRefusedFile_ = false;  // the file on disk was refused at load
    std::string lastSaveError_;
};

}  // namespace engine

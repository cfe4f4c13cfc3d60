/*
 * Keeps integers under string keys in memory and mirrors them to one text file. Construction loads
 * and parses that file; one that cannot be accepted leaves the store empty and sets a flag.
 * Changes mark the store dirty, and a save writes the whole map to a temporary file, then renames
 * it over the real one. The serializer and the parser must change together, since both rely on the
 * same header, escaping and end line.
 */
#include "engine/core/KeyValueStore.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/OneLine.h"
#include "engine/core/PosixFileSystem.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "deskbound-store ";
constexpr std::string_view kTrailer = "end";

// '%' is left out because it starts an escape, '=' because the first one on a line ends the key.
// Line breaks are escaped too, so a key cannot split its line.
bool keptInKey(unsigned char c) {
    return c >= '!' && c <= '~' && c != '%' && c != '=';
}

std::string escapeKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptInKey(c)) {
            out += ch;
        } else {
            // Two hex digits, high half first: the key "a=b" is written as a%3Db.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescapeKey(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must lie inside the text: "%41" passes at i = 0 because 2 < 3, while
            // "%4" is refused because 2 >= 2.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexDigit(text[i + 1]);
            const int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (keptInKey(c)) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

struct ParseResult {
    enum class Kind { Ok, Damaged, Newer } kind = Kind::Ok;
    std::string problem;  // what and where, for the warning
    std::map<std::string, int, std::less<>> values;
};

ParseResult damaged(std::size_t line, std::string_view what) {
    return ParseResult{ParseResult::Kind::Damaged, fmt::format("line {}: {}", line, what), {}};
}

// from_chars stops at the first character it cannot use, so ptr must reach the end: "12x" converts
// without error yet is refused. ec lets the caller tell that from a number out of range.
template <class Int>
bool parseWhole(std::string_view text, Int& value, std::errc& ec) {
    const char* end = text.data() + text.size();
    const auto [ptr, err] = std::from_chars(text.data(), end, value);
    ec = err;
    return err == std::errc() && ptr == end;
}

ParseResult parse(std::string_view text) {
    if (text.empty()) return damaged(1, "empty file");
    // The splitting loop below depends on this check: without a final line break find would return
    // npos, nl + 1 would wrap to 0 and the loop would start over.
    if (text.back() != '\n') return damaged(1, "cut short (no final line break)");
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }

    const std::string_view header = lines.front();
    if (!header.starts_with(kHeader)) return damaged(1, "not a deskbound store");
    long long version = 0;
    std::errc ec;
    if (!parseWhole(header.substr(kHeader.size()), version, ec) || version < 1) {
        return damaged(1, "bad format version");
    }
    // Refused before any entry is read, since a newer format may lay them out differently; older
    // versions go on to the same loop.
    if (version > KeyValueStore::kFormatVersion) {
        return ParseResult{ParseResult::Kind::Newer,
                           fmt::format("written by a newer version of the game (format {}, this "
                                       "one reads {})",
                                       version, KeyValueStore::kFormatVersion),
                           {}};
    }

    ParseResult result;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t number = i + 1;
        if (line == kTrailer) {
            if (i + 1 != lines.size()) return damaged(number + 1, "text after the end line");
            return result;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return damaged(number, "expected key=value");
        std::optional<std::string> key = unescapeKey(line.substr(0, eq));
        if (!key) return damaged(number, "badly escaped key");
        int value = 0;
        if (!parseWhole(line.substr(eq + 1), value, ec)) {
            return damaged(number, ec == std::errc::result_out_of_range
                                       ? "value out of range"
                                       : "value is not an integer");
        }
        // emplace leaves an existing entry alone and reports false. Keys are compared unescaped,
        // so A=1 followed by %41=2 counts as a duplicate.
        if (!result.values.emplace(std::move(*key), value).second) {
            return damaged(number, "key stored twice");
        }
    }
    // Catches a file cut exactly at a line break, which the check for a final line break cannot
    // see.
    return damaged(lines.size(), "cut short (no end line)");
}

// Refused copies never replace each other: store.txt.refused, then
// store.txt.refused.2 and on.
constexpr int kMaxRefusedCopies = 1000;
std::filesystem::path refusedName(const std::filesystem::path& file, int n) {
    return n == 1 ? file.string() + ".refused" : fmt::format("{}.refused.{}", file.string(), n);
}

// Tries HOME, then the user database, and returns an empty path when neither names a folder. The
// strings in entry point into buffer, so the path is copied out before buffer goes.
std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path directory)
    : directory_(std::move(directory)),
      ownedFileSystem_(std::make_unique<PosixFileSystem>()),
      fileSystem_(*ownedFileSystem_) {
    load();
}

KeyValueStore::KeyValueStore(std::filesystem::path directory, FileSystem& fileSystem)
    : directory_(std::move(directory)), fileSystem_(fileSystem) {
    load();
}

KeyValueStore::~KeyValueStore() = default;

// The first usable source wins: the override variable as given, then XDG_DATA_HOME, then the home
// folder, and last a folder relative to the working directory. XDG_DATA_HOME=/data gives
// /data/deskbound.
std::filesystem::path KeyValueStore::DefaultDirectory() {
    if (const char* dir = std::getenv("DESKBOUND_STORE_DIR"); dir && *dir) return dir;
    // Relative values are invalid by the XDG rules and must be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return std::filesystem::path(data) / "deskbound";
    }
    const std::filesystem::path home = homeDirectory();
    if (home.empty()) return std::filesystem::path("deskbound-data");
    return home / ".local" / "share" / "deskbound";
}

void KeyValueStore::load() {
    std::string contents;
    const std::error_code ec = fileSystem_.Read(filePath(), contents, kMaxFileBytes);
    if (ec == std::errc::no_such_file_or_directory) return;
    if (ec) {
        keepRefusedFile_ = true;
        const std::string why = ec == std::errc::invalid_argument ? "not a regular file"
                                : ec == std::errc::file_too_large
                                    ? fmt::format("larger than {} bytes", kMaxFileBytes)
                                    : ec.message();
        Log::Warning(fmt::format("key-value store {}: cannot read it ({}); starting empty",
                                 OneLine(filePath().string()), why));
        return;
    }
    ParseResult parsed = parse(contents);
    if (parsed.kind != ParseResult::Kind::Ok) {
        // Set for newer files as well as damaged ones. The file is moved aside by the first Save
        // that has a change to write, not here.
        keepRefusedFile_ = true;
        Log::Warning(fmt::format("key-value store {}: {}; starting empty, the file is kept",
                                 OneLine(filePath().string()), parsed.problem));
        return;
    }
    // Taken over only after the whole text has parsed, so a damaged file never yields part of its
    // values.
    values_ = std::move(parsed.values);
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

// The change is marked dirty before Save, so if that fails a later save writes it. Handlers run
// last, whether or not the save succeeded.
void KeyValueStore::SetInt(std::string_view key, int value) {
    put(key, value);
    dirty_ = true;
    Save();
    OnValueSet.Raise(key, value);
}

// Neither marks the store dirty nor saves; the value reaches the file only along with a save that
// some other change made due.
void KeyValueStore::Adopt(std::string_view key, int value) {
    put(key, value);
    OnValueSet.Raise(key, value);
}

void KeyValueStore::put(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// An absent key costs no write, and a deletion raises no OnValueSet.
void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
    Save();
}

// The map's order makes equal maps give equal text. {"a b": 3} becomes the header line, a%20b=3
// and end, each with the line break that parse requires.
std::string KeyValueStore::Serialize(const std::map<std::string, int, std::less<>>& values) {
    std::string out = fmt::format("{}{}\n", kHeader, kFormatVersion);
    for (const auto& [key, value] : values) out += fmt::format("{}={}\n", escapeKey(key), value);
    out += kTrailer;
    out += '\n';
    return out;
}

bool KeyValueStore::Save() {
    if (!dirty_) return true;
    const std::filesystem::path file = filePath();
    const auto fail = [&](std::string_view step, const std::error_code& ec) {
        lastSaveError_ = fmt::format("key-value store {}: could not save ({} failed: {})",
                                     OneLine(file.string()), step, ec.message());
        Log::Warning(lastSaveError_);
        return false;
    };

    if (std::error_code ec = fileSystem_.CreateDirectories(directory_)) {
        return fail("creating the directory", ec);
    }
    if (keepRefusedFile_) {
        // Starting from file_exists lets the loop run at least once; it then tries names until one
        // is free. With every name taken the save fails and the refused file stays in place.
        std::error_code ec = std::make_error_code(std::errc::file_exists);
        for (int n = 1; n <= kMaxRefusedCopies && ec == std::errc::file_exists; ++n) {
            ec = fileSystem_.RenameNoReplace(file, refusedName(file, n));
        }
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return fail("keeping the unreadable file", ec);
        }
        keepRefusedFile_ = false;
    }

    const std::string data = Serialize(values_);
    std::unique_ptr<FileSystem::OutputFile> out;
    std::filesystem::path temp;
    std::error_code ec = std::make_error_code(std::errc::file_exists);
    // A clash means someone else holds that name: take another, never theirs.
    for (int attempt = 0; attempt < 16 && ec == std::errc::file_exists; ++attempt) {
        temp = FileSystem::TemporaryName(file);
        ec = fileSystem_.CreateNew(temp, out);
    }
    if (ec) return fail("creating the temporary file", ec);
    const char* step = "writing";
    ec = out->Write(data);
    // The data must be on stable storage before the rename, or a crash could leave the real name
    // on incomplete contents.
    if (!ec) {
        step = "flushing";
        ec = out->Flush();
    }
    if (!ec) {
        step = "closing";
        ec = out->Close();
    }
    out.reset();
    if (!ec) {
        step = "renaming";
        ec = fileSystem_.Rename(temp, file);
    }
    if (ec) {
        fileSystem_.Remove(temp);
        return fail(step, ec);
    }
    // The new file is in place; until the directory is flushed a crash may
    // still bring back the old one, so stay dirty and retry next time.
    if ((ec = fileSystem_.FlushDirectory(directory_))) return fail("flushing the directory", ec);
    dirty_ = false;
    return true;
}

}  // namespace engine

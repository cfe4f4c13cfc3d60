#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

// A finding: says what broke, then aborts so that libFuzzer keeps the input.
[[noreturn]] inline void Finding(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\nFINDING: %.*s\n  %.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// Kinds of finding that a run may be told to count instead of stopping at,
// so that fuzzing goes on past a fault already reported:
//   DESKBOUND_FUZZ_TOLERATE=multiline-message,foreign-exception
// The counts are printed at exit.
struct Tolerated {
    const char* kind;
    long count = 0;
    std::set<std::string> signatures = {};  // a few, to tell the faults apart
};
inline Tolerated gTolerated[] = {{"multiline-message"}, {"foreign-exception"}};

inline void PrintTolerated() {
    for (const Tolerated& t : gTolerated) {
        if (t.count == 0) continue;
        std::fprintf(stderr, "tolerated %s: %ld inputs\n", t.kind, t.count);
        for (const std::string& s : t.signatures) std::fprintf(stderr, "  like: %s\n", s.c_str());
    }
}

// What tells one fault from another: an exception's tag ("[json.exception...]")
// or the rule at the end of a message, with control characters shown.
inline std::string Signature(std::string_view detail) {
    std::string_view part = detail;
    if (part.starts_with('[')) {
        part = part.substr(0, part.find(']') + 1);
    } else if (const auto at = part.rfind(": "); at != std::string_view::npos) {
        part = part.substr(at + 2);
    }
    std::string out;
    for (const char c : part.substr(0, 40)) {
        if (static_cast<unsigned char>(c) < ' ') {
            out += '^';
            out += static_cast<char>(c + '@');
        } else {
            out += c;
        }
    }
    return out;
}

inline void ToleratedFinding(std::string_view kind, std::string_view what,
                             std::string_view detail) {
    static const std::string allowed = [] {
        const char* v = std::getenv("DESKBOUND_FUZZ_TOLERATE");
        if (v && *v) std::atexit(PrintTolerated);
        return "," + std::string(v ? v : "") + ",";
    }();
    for (Tolerated& t : gTolerated) {
        if (kind == t.kind && allowed.find("," + std::string(kind) + ",") != std::string::npos) {
            ++t.count;
            if (t.signatures.size() < 8) t.signatures.insert(Signature(detail));
            return;
        }
    }
    Finding(what, detail);
}

// A loader's error must be one line that starts by naming where the fault is.
inline void CheckErrorLine(std::string_view message, std::string_view expectedStart) {
    if (!message.starts_with(expectedStart)) {
        Finding("the error message does not start with " + std::string(expectedStart), message);
    }
    if (message.size() <= expectedStart.size()) Finding("the error message says nothing", message);
    if (message.find_first_of("\r\n") != std::string_view::npos) {
        ToleratedFinding("multiline-message", "the error message spans more than one line",
                         message);
    }
}

// A private copy of the game's data directory, where one file at a time is
// replaced by the fuzzer's input. Kept in memory-backed storage when there is
// some, since every input rewrites a file.
class ScratchDataDir {
public:
    ScratchDataDir() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "deskbound-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            Finding("cannot make a scratch directory", pattern);
        path_ = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(DESKBOUND_DATA_DIR)) {
            if (entry.path().extension() == ".json") {
                std::filesystem::copy_file(entry.path(), path_ / entry.path().filename());
            }
        }
    }
    ~ScratchDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Replaces name with the given bytes; returns its full path.
    std::filesystem::path Put(std::string_view name, const std::uint8_t* data, std::size_t size) {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) Finding("cannot write the scratch file", file.string());
        return file;
    }

private:
    std::filesystem::path path_;
};

// Lives for the whole run and is removed at exit.
inline ScratchDataDir& Scratch() {
    static ScratchDataDir dir;
    return dir;
}

}  // namespace fuzz

// Installs the game the way a player gets it, into a prefix and as a Debian
// package, and plays the installed copy where it cannot see the build tree.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = DESKBOUND_BUILD_DIR;
const fs::path kSource = DESKBOUND_SOURCE_DIR;
constexpr const char* kAppId = DESKBOUND_APP_ID;
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Makes one shell word of any string. Inside single quotes only the quote itself is special, so it
// becomes '\'': close, an escaped quote, open again. For example, it's turns into 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that cannot be opened reads as an empty string, so a check that looks for some text in it
// fails there.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The status stays -1 unless a shell has run and exited, so it cannot be mistaken for an exit
// code.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line in `cwd`, its output kept apart.
Result Shell(const std::string& command, const fs::path& cwd, const fs::path& scratch) {
    const fs::path out = scratch / "run.out";
    const fs::path err = scratch / "run.err";
    // The redirections belong to the command after &&, not to cd. Input comes from /dev/null, so a
    // tool that asks a question gets end of file instead of waiting. Both output files are reused
    // by the next call, which is why they are read back before returning.
    const std::string line = "cd " + Quote(cwd.string()) + " && " + command + " >" +
                             Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
    const int raw = std::system(line.c_str());
    Result r;
    // std::system returns a wait status, not an exit code: on Linux an exit with 2 arrives as 512.
    // The macros unpack it, and a shell ended by a signal gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        // Blank lines are dropped, so a count of lines is a count of messages.
        if (!l.empty()) lines.push_back(l);
    }
    return lines;
}

// The files every install holds, relative to its prefix (the binary apart).
std::set<std::string> SharedFiles() {
    // No font: the window reads the system's, from the package it depends on.
    std::set<std::string> files = {
        std::string("share/applications/") + kAppId + ".desktop",
        std::string("share/metainfo/") + kAppId + ".metainfo.xml",
        "share/man/man6/deskbound.6.gz",
        "share/doc/deskbound/copyright",
        "share/doc/deskbound/changelog.gz",
        "share/doc/deskbound/trace.md",
    };
    for (const auto& entry : fs::directory_iterator(kSource / "data")) {
        if (entry.path().extension() == ".json") {
            files.insert("share/deskbound/" + entry.path().filename().string());
        }
    }
    for (int size : kIconSizes) {
        const std::string n = std::to_string(size);
        files.insert("share/icons/hicolor/" + n + "x" + n + "/apps/" + kAppId + ".png");
    }
    return files;
}

std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Only files are listed, with paths relative to the root, so the result compares directly
        // with SharedFiles. Comparing whole sets catches a stray file as well as a missing one.
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

// The width and height a PNG file declares.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    // A PNG opens with an 8-byte signature, whose bytes 1 to 3 spell "PNG", then the header
    // chunk's length and type, 4 bytes each. That puts the width at 16 and the height at 20, hence
    // at least 24 bytes. A missing or foreign file gives 0 by 0, which matches no icon size.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        int v = 0;
        // Most significant byte first: 0, 0, 1, 0 gives 256. Without the cast a byte of 128 or
        // more could be negative and spoil the higher bits.
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// The command line that runs `binary` with the source tree's data hidden
// behind an empty folder, where the system lets a test do that.
std::string Hidden(const fs::path& binary) {
    // Tried once per process and remembered. Where private mount namespaces are not allowed the
    // game still runs, only with the source data in view.
    static const bool canHide =
        std::system("unshare --mount --map-root-user true >/dev/null 2>&1") == 0;
    if (!canHide) return Quote(binary.string());
    // After sh -c the first word becomes $0, the folder to cover, and the rest becomes $@: the
    // binary and whatever options the caller appends. The mount exists only in this command's own
    // namespace, so the real folder is untouched. The exec makes the game's exit status the one
    // that Shell reports.
    return "unshare --mount --map-root-user sh -c 'mount -t tmpfs none \"$0\" && exec \"$@\"' " +
           Quote((kSource / "data").string()) + " " + Quote(binary.string());
}

// A short game of the careful player: two day ends.
void PlaysAShortGame(const fs::path& binary, const fs::path& scratch) {
    // An empty working folder of its own, so data looked up relative to the current directory
    // would not be found. The store goes into the scratch folder too, away from a player's real
    // one.
    const fs::path elsewhere = scratch / "elsewhere";
    fs::create_directories(elsewhere);
    const Result r = Shell(Hidden(binary) + " --headless --seed 4 --autoplay careful --days 2" +
                               " --store-dir " + Quote((scratch / "store").string()),
                           elsewhere, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // fails the is_object check below and prints the output.
    const auto summary = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << r.out;
    // The default of -1 makes a missing key fail in the same way as a wrong number.
    EXPECT_EQ(summary.value("days", -1), 2) << r.out;
    EXPECT_EQ(summary.value("games", -1), 1) << r.out;
}

class Install : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and scratch_ is
        // set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "deskbound-install-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing. gtest calls TearDown even
        // after a failed ASSERT in the test body, so the folder does not pile up.
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }
    fs::path scratch_;
};

TEST_F(Install, APrefixInstallMovesAnywhereAndPlaysWithoutTheBuildTree) {
    const fs::path stage = scratch_ / "stage";
    const Result install =
        Shell("DESTDIR=" + Quote(stage.string()) + " " + Quote(DESKBOUND_CMAKE) + " --install " +
                  Quote(kBuild.string()) + " --prefix /opt/deskbound",
              scratch_, scratch_);
    ASSERT_EQ(install.status, 0) << install.err;

    // DESTDIR keeps everything under the stage, at the prefix.
    std::set<std::string> expected = SharedFiles();
    expected.insert("bin/deskbound");
    EXPECT_EQ(FilesUnder(stage / "opt" / "deskbound"), expected);
    // The prefix holds exactly the expected files, so an equal count over the whole stage means
    // that nothing was installed outside it.
    EXPECT_EQ(FilesUnder(stage).size(), expected.size());

    const fs::path moved = scratch_ / "moved";
    // The folder named at install time is gone after this, so the game can only play if it finds
    // its data from where its binary now lies.
    fs::rename(stage / "opt" / "deskbound", moved);
    PlaysAShortGame(moved / "bin" / "deskbound", scratch_);

    // Without its data the installed game names where it looked, and does
    // not fall back on the source tree.
    fs::remove(moved / "share" / "deskbound" / "settings.json");
    // Run without Hidden on purpose: the source data is in plain view here, so falling back on it
    // would let the game start and the status would not be 2.
    const Result missing = Shell(
        Quote((moved / "bin" / "deskbound").string()) + " --headless --autoplay careful --days 1",
        scratch_, scratch_);
    EXPECT_EQ(missing.status, 2);
    const std::vector<std::string> lines = Lines(missing.err);
    ASSERT_EQ(lines.size(), 1u) << missing.err;
    EXPECT_NE(lines[0].find((moved / "share" / "deskbound").string()), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find(kSource.string()), std::string::npos) << lines[0];
}

TEST_F(Install, TheMenuEntryMetainfoAndIconsPassTheDesktopsChecks) {
    const fs::path prefix = scratch_ / "prefix";
    ASSERT_EQ(Shell(Quote(DESKBOUND_CMAKE) + " --install " + Quote(kBuild.string()) + " --prefix " +
                        Quote(prefix.string()),
                    scratch_, scratch_)
                  .status,
              0);
    const fs::path entry = prefix / "share" / "applications" / (std::string(kAppId) + ".desktop");
    const fs::path metainfo =
        prefix / "share" / "metainfo" / (std::string(kAppId) + ".metainfo.xml");

    const Result desktop =
        Shell("desktop-file-validate " + Quote(entry.string()), scratch_, scratch_);
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");
    const Result appstream =
        Shell("appstreamcli validate --no-net " + Quote(metainfo.string()), scratch_, scratch_);
    EXPECT_EQ(appstream.status, 0) << appstream.out << appstream.err;

    // The entry starts the binary of this prefix, with the icon drawn for it.
    const std::string text = ReadFile(entry);
    EXPECT_NE(text.find("\nExec=" + (prefix / "bin" / "deskbound").string() + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("\nIcon=") + kAppId + "\n"), std::string::npos) << text;
    // The window's class is the desktop id, so a dock links the two.
    EXPECT_NE(text.find(std::string("\nStartupWMClass=") + kAppId + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nCategories=Game;"), std::string::npos) << text;
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string n = std::to_string(size);
        const auto [w, h] = PngSize(prefix / "share" / "icons" / "hicolor" / (n + "x" + n) /
                                    "apps" / (std::string(kAppId) + ".png"));
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
    }

    // The release the metainfo names is the one the binary reports.
    const Result version =
        Shell(Quote((prefix / "bin" / "deskbound").string()) + " --version", scratch_, scratch_);
    EXPECT_EQ(version.out, std::string("deskbound ") + DESKBOUND_VERSION + "\n");
    EXPECT_NE(ReadFile(metainfo).find(std::string("version=\"") + DESKBOUND_VERSION + "\""),
              std::string::npos);
    EXPECT_NE(ReadFile(metainfo).find("<project_license>MIT</project_license>"), std::string::npos);
}

// Makes the Debian package from the build tree into `out`, at the file time
// `epoch`; the package's path, empty (after a test failure) when none came.
fs::path MakePackage(const fs::path& out, const fs::path& scratch, const std::string& epoch) {
    const Result cpack = Shell("SOURCE_DATE_EPOCH=" + epoch + " " + Quote(DESKBOUND_CPACK) +
                                   " -G DEB -B " + Quote(out.string()) + " --config " +
                                   Quote((kBuild / "CPackConfig.cmake").string()),
                               scratch, scratch);
    EXPECT_EQ(cpack.status, 0) << cpack.out << cpack.err;
    fs::path file;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(out, ec)) {
        if (e.path().extension() == ".deb") file = e.path();
    }
    EXPECT_FALSE(file.empty()) << cpack.out;
    return file;
}

TEST_F(Install, TheDebianPackageHoldsTheGameAndNamesWhatItNeeds) {
    // 2023-11-14 22:13:20 UTC, a time no build happens at.
    const std::string epoch = "1700000000";
    const fs::path file = MakePackage(scratch_ / "package", scratch_, epoch);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(
        file.filename().string().rfind(std::string("deskbound_") + DESKBOUND_VERSION + "_", 0), 0u)
        << file;

    // The files, and nothing else: Debian keeps its games in /usr/games.
    const fs::path root = scratch_ / "root";
    ASSERT_EQ(Shell("dpkg-deb -x " + Quote(file.string()) + " " + Quote(root.string()), scratch_,
                    scratch_)
                  .status,
              0);
    std::set<std::string> expected;
    for (const std::string& f : SharedFiles()) expected.insert("usr/" + f);
    expected.insert("usr/games/deskbound");
    EXPECT_EQ(FilesUnder(root), expected);
    // Where the clone and its build are must not reach any packaged file
    // (but for the sanitizers' own reports of where a fault is: not a build
    // anybody installs).
    for (const std::string& f : FilesUnder(root)) {
        if (DESKBOUND_SANITIZED && f == "usr/games/deskbound") continue;
        const std::string bytes = ReadFile(root / f);
        EXPECT_EQ(bytes.find(kSource.string()), std::string::npos) << f << " names the clone";
        EXPECT_EQ(bytes.find(kBuild.string()), std::string::npos) << f << " names the build";
    }
    // Stripped as dh_strip does, the compiler's note too.
    const Result sections =
        Shell("readelf -S -W " + Quote((root / "usr" / "games" / "deskbound").string()), scratch_,
              scratch_);
    ASSERT_EQ(sections.status, 0) << sections.err;
    EXPECT_EQ(sections.out.find(".comment"), std::string::npos) << sections.out;
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << sections.out;

    auto field = [&](const std::string& name) {
        return Shell("dpkg-deb -f " + Quote(file.string()) + " " + name, scratch_, scratch_).out;
    };
    EXPECT_EQ(field("Version"), std::string(DESKBOUND_VERSION) + "\n");
    EXPECT_EQ(field("Section"), "games\n");
    const std::string depends = field("Depends");
    // The libraries it links, the GL libraries SDL and libepoxy open at run
    // time, and the font it reads.
    for (const char* package :
         {"libc6 ", "libstdc++6 ", "libsdl2-2.0-0 ", "libsdl2-mixer-2.0-0 ", "libepoxy0 ",
          "librecast1 ", "libfmt9 ", "libgl1,", "libegl1,", "fonts-dejavu-core"}) {
        EXPECT_NE(depends.find(package), std::string::npos)
            << package << "missing from " << depends;
    }
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    EXPECT_NE(field("Recommends").find("libgl1-mesa-dri"), std::string::npos);
    const std::string entry =
        ReadFile(root / "usr/share/applications" / (std::string(kAppId) + ".desktop"));
    EXPECT_NE(entry.find("\nExec=/usr/games/deskbound\n"), std::string::npos) << entry;

    // The copyright file in Debian's machine-readable format, each licence's text in it.
    const Result copyright =
        Shell("/usr/bin/python3 " + Quote((kSource / "tests/install/check-copyright").string()) +
                  " " + Quote((root / "usr/share/doc/deskbound/copyright").string()),
              scratch_, scratch_);
    EXPECT_EQ(copyright.status, 0) << copyright.out << copyright.err;

    // Compressed with xz, every file at SOURCE_DATE_EPOCH; made again later,
    // the same bytes.
    const Result members = Shell("ar t " + Quote(file.string()), scratch_, scratch_);
    EXPECT_NE(members.out.find("data.tar.xz\n"), std::string::npos) << members.out;
    const Result times = Shell(
        "(dpkg-deb --fsys-tarfile " + Quote(file.string()) + " | TZ=UTC tar -tv --full-time -f -)",
        scratch_, scratch_);
    ASSERT_EQ(times.status, 0) << times.err;
    for (const std::string& line : Lines(times.out)) {
        EXPECT_NE(line.find(" 2023-11-14 22:13:20 "), std::string::npos) << line;
    }
    ::sleep(1);
    const fs::path again = MakePackage(scratch_ / "again", scratch_, epoch);
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(ReadFile(file) == ReadFile(again)) << "the package differs when made again";

    // This tree is not built with Debian's flags (the package preset is:
    // make check-package), so only the hardening notes may be left.
    const Result lintian = Shell("lintian " + Quote(file.string()), scratch_, scratch_);
    for (const std::string& line : Lines(lintian.out)) {
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }

    // The unpacked package plays where the build tree cannot be seen.
    PlaysAShortGame(root / "usr" / "games" / "deskbound", scratch_);
}

}  // namespace

// Finding img/ and snd/ from wherever the game is started: scratch trees stand in for an
// installed tree, an unpacked zip, the build folder and the working directory.
#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/data_folder_search.h"
#include "platform/sdl/system.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::detail::DataFolderCandidates;
using platform::detail::FirstDataFolder;

// Each test builds its folders under a scratch root of its own, so the search runs against real
// directories on disk and no test depends on what the machine has installed.
class DataFolderTest : public ::testing::Test {
protected:
    // Folders relative to the root; a name ending in '=' becomes an empty file instead.
    void Make(const std::vector<std::string>& entries) {
        // The entry "play/img=" loses its last character, has play/ created for it and becomes an
        // empty file play/img. The parent must come first, because an ofstream doesn't create
        // missing directories.
        for (const std::string& e : entries) {
            if (e.ends_with('=')) {
                fs::create_directories((root_ / e.substr(0, e.size() - 1)).parent_path());
                std::ofstream(root_ / e.substr(0, e.size() - 1));
            } else {
                fs::create_directories(root_ / e);
            }
        }
    }

    // Members are initialised in the order they are declared, so folder_ has to stay above root_,
    // which is set from it.
    const test_support::ScratchFolder folder_{"data-folder"};
    const fs::path& root_ = folder_.Path();
};

// All paths here are relative to the scratch root. An empty exeDir or want is turned into an empty
// path by the loop, not into the root itself.
struct Case {
    const char* name;
    std::vector<std::string> tree;
    const char* workingDir;
    const char* exeDir;  // "" : unknown
    const char* want;    // "" : none found
};

TEST_F(DataFolderTest, PicksTheFirstFolderHoldingImgAndSnd) {
    // In the third case the shared folder holds img/ but no snd/ and usr/games holds neither, so
    // the search falls through both and ends at play, the last candidate.
    const std::vector<Case> cases = {
        // Another user's files planted where the game is started from are not taken.
        {"an installed tree before the working directory",
         {"tmp/img", "tmp/snd", "usr/games", "usr/share/games/marumichi/img",
          "usr/share/games/marumichi/snd"},
         "tmp",
         "usr/games",
         "usr/share/games/marumichi"},
        {"an unpacked zip before the working directory",
         {"tmp/img", "tmp/snd", "zip/img", "zip/snd"},
         "tmp",
         "zip",
         "zip"},
        {"the working directory when nothing beside the executable has the files",
         {"play/img", "play/snd", "usr/games", "usr/share/games/marumichi/img"},
         "play",
         "usr/games",
         "play"},
        {"the working directory when the executable's folder is unknown",
         {"play/img", "play/snd"},
         "play",
         "",
         "play"},
        {"an installed tree, started from elsewhere",
         {"home", "usr/games", "usr/share/games/marumichi/img", "usr/share/games/marumichi/snd"},
         "home",
         "usr/games",
         "usr/share/games/marumichi"},
        {"the installed data folder before the executable's own",
         {"home", "usr/games/img", "usr/games/snd", "usr/share/games/marumichi/img",
          "usr/share/games/marumichi/snd"},
         "home",
         "usr/games",
         "usr/share/games/marumichi"},
        {"an unpacked zip or the build folder",
         {"home", "zip/img", "zip/snd"},
         "home",
         "zip",
         "zip"},
        {"SDL's folder ends in a separator",
         {"home", "usr/games", "usr/share/games/marumichi/img", "usr/share/games/marumichi/snd"},
         "home",
         "usr/games/",
         "usr/share/games/marumichi"},
        {"img/ without snd/ is not enough",
         {"play/img", "zip/img", "zip/snd"},
         "play",
         "zip",
         "zip"},
        {"files named img and snd are not folders",
         {"play/img=", "play/snd=", "zip/img", "zip/snd"},
         "play",
         "zip",
         "zip"},
        {"the executable's folder unknown", {"home", "zip/img", "zip/snd"}, "home", "", ""},
        {"nowhere", {"home", "usr/games", "usr/share/games"}, "home", "usr/games", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one root, so a tmp/img or zip/snd left from an earlier case could be
        // picked in a later one.
        folder_.Clear();
        Make(c.tree);
        // Joining an empty exeDir to the root would give a known folder, so the unknown case needs
        // a path that is really empty. A trailing separator, as in "usr/games/", is kept and
        // reaches the search.
        const fs::path exeDir = *c.exeDir ? fs::path(root_.string() + "/" + c.exeDir) : fs::path();
        const fs::path found = FirstDataFolder(DataFolderCandidates(root_ / c.workingDir, exeDir));
        EXPECT_EQ(found, *c.want ? root_ / c.want : fs::path());
    }
}

TEST(DataFolderCandidates, ListsEachFolderOnceInOrder) {
    // From "/usr/games/" the separator is dropped, the parent /usr gives
    // /usr/share/games/marumichi, then comes /usr/games itself and the working directory last.
    EXPECT_EQ(DataFolderCandidates("/home/player", "/usr/games/"),
              (std::vector<fs::path>{"/usr/share/games/marumichi", "/usr/games", "/home/player"}));
    // Started from the executable's folder: tried once, not twice.
    EXPECT_EQ(DataFolderCandidates("/opt/marumichi", "/opt/marumichi/"),
              (std::vector<fs::path>{"/opt/share/games/marumichi", "/opt/marumichi"}));
    // With no executable folder there is nothing to derive the first two candidates from, so only
    // the working directory is left.
    EXPECT_EQ(DataFolderCandidates("/home/player", ""), (std::vector<fs::path>{"/home/player"}));
}

// Nothing beside the executable: the working directory's files are taken, and the player is
// told so.
TEST_F(DataFolderTest, AWorkingDirectoryWithTheFilesIsKeptAndSaidInOneLine) {
    Make({"play/img", "play/snd", "usr/games"});
    // The working directory belongs to the whole process, so it is put back before the checks and
    // later tests start where this one did.
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "play");
    testing::internal::CaptureStderr();
    const bool entered =
        platform::detail::EnterDataFolderFrom(fs::current_path(), root_ / "usr/games");
    const std::string said = testing::internal::GetCapturedStderr();
    // This has to be read before the old directory is restored, or it would only show where the
    // test began.
    const fs::path now = fs::current_path();
    fs::current_path(before);
    EXPECT_TRUE(entered);
    // The system may report the current directory with symbolic links resolved, so the expected
    // path is made canonical before comparing.
    EXPECT_EQ(now, fs::canonical(root_ / "play"));
    EXPECT_EQ(said, "Marumichi: no img/ and snd/ beside the game; using the working folder's, in " +
                        fs::canonical(root_ / "play").string() + "\n");
}

// The build folder's game (this test's folder holds img/ and snd/) takes its own, whatever the
// working directory holds, and says nothing.
TEST_F(DataFolderTest, FilesBesideTheExecutableWinOverTheWorkingDirectorysSilently) {
    const fs::path exe = platform::detail::ExecutableFolder();
    // The skip returns from the test here, before the directory is changed or stderr captured, so
    // there is nothing to undo.
    if (!fs::is_directory(exe / "img") || !fs::is_directory(exe / "snd")) {
        GTEST_SKIP() << "no img/ and snd/ beside this test (the cross build makes none)";
    }
    // These folders are a decoy: both are complete, so the working directory would be accepted if
    // it were tried first.
    Make({"tmp/img", "tmp/snd"});
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "tmp");
    testing::internal::CaptureStderr();
    const bool entered = platform::EnterDataFolder();
    const std::string said = testing::internal::GetCapturedStderr();
    const fs::path now = fs::current_path();
    fs::current_path(before);
    EXPECT_TRUE(entered);
    // The exact folder isn't fixed, since a shared data folder next to the executable's comes
    // before the executable's own. The test asks only that the decoy was passed over and that the
    // chosen folder holds both directories.
    EXPECT_NE(now, fs::canonical(root_ / "tmp"));
    EXPECT_TRUE(fs::is_directory(now / "img") && fs::is_directory(now / "snd"));
    EXPECT_EQ(said, "");
}

}  // namespace

// Finding img/ and snd/ from wherever the game is started: scratch trees stand in for the
// working directory, an installed tree, an unpacked zip and the build folder.
#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/data_folder_search.h"

namespace {

namespace fs = std::filesystem;
using platform::detail::DataFolderCandidates;
using platform::detail::FirstDataFolder;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("data-folder-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Folders relative to the root; a name ending in '=' becomes an empty file instead.
    void Make(const std::vector<std::string>& entries) {
        for (const std::string& e : entries) {
            if (e.ends_with('=')) {
                fs::create_directories((root_ / e.substr(0, e.size() - 1)).parent_path());
                std::ofstream(root_ / e.substr(0, e.size() - 1));
            } else {
                fs::create_directories(root_ / e);
            }
        }
    }

    fs::path root_;
};

struct Case {
    const char* name;
    std::vector<std::string> tree;
    const char* workingDir;
    const char* exeDir;  // "" : unknown
    const char* want;    // "" : none found
};

TEST_F(DataFolderTest, PicksTheFirstFolderHoldingImgAndSnd) {
    const std::vector<Case> cases = {
        {"the working directory comes first",
         {"play/img", "play/snd", "usr/games", "usr/share/games/marumichi/img",
          "usr/share/games/marumichi/snd"},
         "play",
         "usr/games",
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
        fs::remove_all(root_);
        fs::create_directories(root_);
        Make(c.tree);
        const fs::path exeDir = *c.exeDir ? fs::path(root_.string() + "/" + c.exeDir) : fs::path();
        const fs::path found = FirstDataFolder(DataFolderCandidates(root_ / c.workingDir, exeDir));
        EXPECT_EQ(found, *c.want ? root_ / c.want : fs::path());
    }
}

TEST(DataFolderCandidates, ListsEachFolderOnceInOrder) {
    EXPECT_EQ(DataFolderCandidates("/home/player", "/usr/games/"),
              (std::vector<fs::path>{"/home/player", "/usr/share/games/marumichi", "/usr/games"}));
    // Started from the executable's folder: tried once, not twice.
    EXPECT_EQ(DataFolderCandidates("/opt/marumichi", "/opt/marumichi/"),
              (std::vector<fs::path>{"/opt/marumichi", "/opt/share/games/marumichi"}));
    EXPECT_EQ(DataFolderCandidates("/home/player", ""), (std::vector<fs::path>{"/home/player"}));
}

TEST_F(DataFolderTest, AWorkingDirectoryWithTheFilesIsKept) {
    Make({"play/img", "play/snd"});
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "play");
    const bool entered = platform::EnterDataFolder();
    const fs::path now = fs::current_path();
    fs::current_path(before);
    EXPECT_TRUE(entered);
    EXPECT_EQ(now, fs::canonical(root_ / "play"));
}

}  // namespace

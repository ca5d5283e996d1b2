#include "app/scene_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"

namespace {

// Logs its operations into a shared journal, with the manager's key at the time.
class JournalScene final : public Scene {
public:
    JournalScene(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    void Init() override { Log("Init"); }
    void Enter() override { Log("Enter"); }
    void Update() override { Log("Update"); }
    void Draw() override { Log("Draw"); }
    void Exit() override { Log("Exit"); }

private:
    void Log(const char* op) {
        journal_.push_back(tag_ + "." + op + "@" + (manager ? manager->currentKey : "-"));
    }
    std::vector<std::string>& journal_;
    std::string tag_;
};

TEST(SceneManager, FirstSceneAddedIsInitialisedThenEnteredBeforeItBecomesCurrent) {
    std::vector<std::string> journal;
    JournalScene a(journal, "a"), b(journal, "b"), c(journal, "c");
    SceneManager manager;
    EXPECT_EQ(a.width, 480);
    EXPECT_EQ(a.height, 640);
    EXPECT_EQ(a.manager, nullptr);
    manager.AddScene(&a, "A");
    manager.AddScene(&b, "B");
    manager.AddScene(&c, "C");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Init@", "a.Enter@", "b.Init@A", "c.Init@A"}));
    EXPECT_EQ(manager.currentKey, "A");
    EXPECT_EQ(b.name, "B");
    EXPECT_EQ(b.manager, &manager);
}

TEST(SceneManager, ChangeExitsTheOldSceneThenEntersTheNewUnderTheNewKey) {
    std::vector<std::string> journal;
    JournalScene a(journal, "a"), b(journal, "b");
    SceneManager manager;
    manager.AddScene(&a, "A");
    manager.AddScene(&b, "B");
    journal.clear();
    manager.ChangeScene("B");
    manager.ChangeScene("B");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Exit@A", "b.Enter@B", "b.Exit@B", "b.Enter@B"}));
}

TEST(SceneManager, ChangeToAnUnknownKeyChangesNothing) {
    std::vector<std::string> journal;
    JournalScene a(journal, "a");
    SceneManager manager;
    manager.AddScene(&a, "A");
    journal.clear();
    fake::ClearCalls();
    manager.ChangeScene("Nowhere");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager.currentKey, "A");
    // A misspelt key in a scene is said once, by name.
    EXPECT_EQ(
        fake::CallStrings({"Report"}),
        (std::vector<std::string>{"Report(\"no scene named Nowhere; the scene stays as it is\")"}));
}

// A scene that may not be entered yet is not: the current scene stays, untouched, until the
// waiting change may be made.
TEST(SceneManager, AChangeThatMayNotBeMadeYetWaits) {
    std::vector<std::string> journal;
    JournalScene a(journal, "a"), b(journal, "b");
    SceneManager manager;
    bool ready = false;
    manager.canEnter = [](const std::string& key, void* context) {
        return key != "B" || *static_cast<bool*>(context);
    };
    manager.canEnterContext = &ready;
    manager.AddScene(&a, "A");
    manager.AddScene(&b, "B");
    journal.clear();
    manager.ChangeScene("B");
    EXPECT_FALSE(manager.EnterPending());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager.currentKey, "A");
    EXPECT_EQ(manager.pendingKey, "B");
    ready = true;
    EXPECT_TRUE(manager.EnterPending());
    EXPECT_FALSE(manager.EnterPending());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Exit@A", "b.Enter@B"}));
    EXPECT_TRUE(manager.pendingKey.empty());
    // Changes that may be made at once are made at once, as without the gate.
    manager.ChangeScene("A");
    EXPECT_EQ(manager.currentKey, "A");
}

}  // namespace

// A fontconfig setup of a test's own, so that the face the backend finds is the one it tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_files.h"

namespace font_test {

namespace fs = std::filesystem;

// Only the fonts linked into one folder, and rules that may send "monospace" to a family.
class FontMachine final {
public:
    explicit FontMachine(const std::string& name) : folder_("fonts-" + name) {
        fs::create_directories(root_ / "fonts");
    }
    ~FontMachine() { unsetenv("FONTCONFIG_FILE"); }
    void Add(const fs::path& font) { fs::create_symlink(font, root_ / "fonts" / font.filename()); }
    // Writes the configuration and makes fontconfig read it from now on.
    void Use(const std::string& monospaceFamily = "") {
        std::ofstream conf(root_ / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << (root_ / "fonts").string()
             << "</dir>\n<cachedir>" << (root_ / "cache").string() << "</cachedir>\n";
        if (!monospaceFamily.empty()) {
            conf << "<match><test name=\"family\"><string>monospace</string></test>"
                 << "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>"
                 << monospaceFamily << "</string></edit></match>\n";
        }
        conf << "</fontconfig>\n";
        conf.close();
        setenv("FONTCONFIG_FILE", (root_ / "fonts.conf").c_str(), 1);
    }

private:
    test_support::ScratchFolder folder_;
    const fs::path& root_ = folder_.Path();
};

}  // namespace font_test

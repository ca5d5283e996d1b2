#include "tools/replay/replay_script.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace replay {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Frames are capped so that any sum of steps stays far from overflow.
constexpr std::int64_t kMaxStepFrames = std::int64_t{1} << 40;

bool ParseKeys(std::string_view text, KeyMask& mask, std::string& reason) {
    mask = 0;
    if (text == "-") {
        return true;
    }
    while (true) {
        const std::size_t plus = text.find('+');
        const std::string_view name = text.substr(0, plus);
        int found = -1;
        for (int k = 0; k < kKeyKinds; ++k) {
            if (name == kKeys[k].name) {
                found = k;
            }
        }
        if (found < 0) {
            reason = name.empty() ? "empty key name in '" + std::string(text) + "'"
                                  : "unknown key '" + std::string(name) +
                                        "' (keys: space left right up down return z, or -)";
            return false;
        }
        mask |= KeyMask{1} << found;
        if (plus == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(plus + 1);
    }
}

bool ParseLine(std::string_view line, Step& step, std::string& reason) {
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) {
        reason = "expected 'COUNT KEYS'";
        return false;
    }
    const std::string_view count = line.substr(0, gap);
    const std::string_view keys = Trim(line.substr(gap));
    if (keys.find_first_of(" \t") != std::string_view::npos) {
        reason = "expected 'COUNT KEYS' (keys are joined by '+', without spaces)";
        return false;
    }
    std::int64_t frames = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), frames);
    if (ec != std::errc() || end != count.data() + count.size() || frames < 1 ||
        frames > kMaxStepFrames) {
        reason = "bad frame count '" + std::string(count) + "' (a whole number from 1)";
        return false;
    }
    step.frames = frames;
    return ParseKeys(keys, step.keys, reason);
}

}  // namespace

std::int64_t Script::TotalFrames() const {
    std::int64_t total = 0;
    for (const Step& step : steps) {
        total += step.frames;
    }
    return total;
}

KeyMask Script::KeysAt(std::int64_t index) const {
    for (const Step& step : steps) {
        if (index < step.frames) {
            return step.keys;
        }
        index -= step.frames;
    }
    return 0;
}

bool ParseScript(std::string_view text, const std::string& name, Script& script,
                 std::string& error) {
    script.steps.clear();
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        Step step{};
        std::string reason;
        if (!ParseLine(line, step, reason)) {
            error = name + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        script.steps.push_back(step);
    }
    return true;
}

bool LoadScript(const std::string& path, Script& script, std::string& error) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": cannot read the script: it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script: " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path, script, error);
}

void FillKeyboard(KeyMask mask, std::uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    for (int k = 0; k < kKeyKinds; ++k) {
        if ((mask >> k) & 1u) {
            keys[kKeys[k].scanCode] = 1;
        }
    }
}

}  // namespace replay

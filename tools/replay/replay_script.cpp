/*
 * Turns the text of a key script into steps and hands them out again as one key mask per frame.
 * Loading reads the whole file within a size limit, then parsing cuts it into lines, drops
 * comments and blanks, and checks each step before keeping it. The cursor then walks the steps,
 * and the mask it gives is spread over a 256-byte keyboard array. Error texts pass user input
 * through Quote.
 */
#include "tools/replay/replay_script.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/replay/regular_file.h"

namespace replay {

namespace {

bool IsSpace(char c) {
    // The carriage return is included so that scripts with Windows line ends parse too.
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

// Sets one bit per name at its index in kKeys: "left+z" sets bits 1 and 6, which is 66. A name
// given twice changes nothing, "left+" fails on the empty name after the plus, and "-" counts only
// when it stands alone.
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
            reason = name.empty() ? "empty key name in '" + Quote(text) + "'"
                                  : "unknown key '" + Quote(name) +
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

// Expects a line already trimmed and not empty, so some text always follows the gap. In "60
// left+z" the gap is at 2, giving the count "60" and the keys "left+z".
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
    // The whole count must be a number, so "10x" is refused. A step of 0 frames is refused as
    // well.
    if (ec != std::errc() || end != count.data() + count.size() || frames < 1 ||
        frames > kMaxFrames) {
        reason = "bad frame count '" + Quote(count) + "' (a whole number from 1 to " +
                 std::to_string(kMaxFrames) + ")";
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

// Moves on only when the current step is used up. Steps of 2 frames "left" and 1 frame "-" give
// left, left, none, and then none for as long as it is called.
KeyMask KeyCursor::Next() {
    while (step_ < script_.steps.size() && usedOfStep_ >= script_.steps[step_].frames) {
        ++step_;
        usedOfStep_ = 0;
    }
    if (step_ == script_.steps.size()) {
        return 0;
    }
    ++usedOfStep_;
    return script_.steps[step_].keys;
}

bool ParseScript(std::string_view text, const std::string& name, Script& script,
                 std::string& error) {
    // Steps from an earlier parse are dropped first. After a failure the script holds the steps
    // before the bad line, so it should be used only on success.
    script.steps.clear();
    std::int64_t total = 0;
    int lineNumber = 0;
    auto fail = [&](const std::string& reason) {
        error = Quote(name, kQuotedPath) + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The last line may lack a newline; then the rest of the text is taken, which ends the
        // loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Measured before trimming, so comments and spaces count towards the limit.
        if (line.size() > kMaxLineBytes) {
            return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            // Blank and comment lines were already counted, which keeps line numbers in messages
            // true to the file.
            continue;
        }
        Step step{};
        std::string reason;
        if (!ParseLine(line, step, reason)) {
            return fail(reason);
        }
        total += step.frames;
        // Checked after each step, so the sum stays below 2^32 and cannot overflow its 64 bits.
        if (total > kMaxFrames) {
            return fail("the frames add up to more than " + std::to_string(kMaxFrames) +
                        " (about 414 days of play)");
        }
        script.steps.push_back(step);
    }
    if (script.steps.empty()) {
        error = Quote(name, kQuotedPath) + ": no steps: a script holds lines of 'COUNT KEYS'";
        return false;
    }
    return true;
}

bool LoadScript(const std::string& path, Script& script, std::string& error) {
    std::error_code ignored;
    // A failed check is ignored on purpose: a missing file then reaches the open below, which
    // gives the reason.
    if (std::filesystem::is_directory(path, ignored)) {
        error = Quote(path, kQuotedPath) + ": cannot read the script: it is a folder";
        return false;
    }
    std::string reason;
    std::FILE* file = OpenRegularForReading(path, reason);
    if (file == nullptr) {
        error = Quote(path, kQuotedPath) + ": cannot read the script: " + reason;
        return false;
    }
    // One byte past the limit tells a script that is too large without reading the rest.
    std::string text(kMaxScriptBytes + 1, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    // Asked before fclose, after which the stream may not be used. A short read alone is normal,
    // as most scripts are smaller than the buffer.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = Quote(path, kQuotedPath) + ": cannot read the script";
        return false;
    }
    // A file of exactly 4194304 bytes passes; one more byte fills the buffer and is refused.
    if (got > kMaxScriptBytes) {
        error = Quote(path, kQuotedPath) + ": larger than " +
                std::to_string(kMaxScriptBytes >> 20) + " MiB; a script is at most that";
        return false;
    }
    text.resize(got);
    return ParseScript(text, path, script, error);
}

std::string Quote(std::string_view text, std::size_t shown) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        // Made unsigned so that bytes from 0x80 up compare as large values and print as two
        // digits; a tab becomes \x09.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    // The limit counts bytes of the input, not of the result: 40 escaped bytes take 160
    // characters, plus the dots.
    if (text.size() > shown) {
        out += "...";
    }
    return out;
}

// Clears the array first, so keys from the frame before do not stay held. The mask 66 from
// "left+z" sets entries 203 and 44.
void FillKeyboard(KeyMask mask, std::uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    for (int k = 0; k < kKeyKinds; ++k) {
        if ((mask >> k) & 1u) {
            keys[kKeys[k].scanCode] = 1;
        }
    }
}

}  // namespace replay

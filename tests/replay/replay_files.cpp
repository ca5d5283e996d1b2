/*
 * Runs the replay tool as a shell command and turns what it leaves behind (frames, sound, trace,
 * messages) into values a test can compare. A test typically takes a fresh folder, runs the tool
 * with paths into it, then reads the results back. The PNG, WAV and text readers report failure by
 * an empty result, so callers must check for one; the functions share no state.
 */
#include "tests/replay/replay_files.h"

#include <png.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/test_files.h"

namespace replay_test {

namespace {

// Inside single quotes the shell leaves every character alone except the quote itself, so that one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::string OutputFolder(const std::string& testName) {
    const std::filesystem::path folder =
        std::filesystem::path(MARUMICHI_BUILD_DIR) / "replay-test-output" / testName;
    // Emptied first, so that a picture from an earlier run cannot pass for one of this run. Two
    // tests using the same name would wipe each other's output.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Relative paths in the arguments are resolved against the build folder, because the command
// changes there first. A seconds value of 0 or less sets no time limit.
int RunReplay(const std::vector<std::string>& arguments, std::string* errors, int seconds,
              std::string* output) {
    const test_support::ScratchFolder folder("replay-run");
    const std::string errorFile = folder.File("errors");
    std::string command = "cd " + Quote(MARUMICHI_BUILD_DIR) + " && ";
    if (seconds > 0) {
        // A run that overstays gets SIGTERM, then SIGKILL two seconds later; timeout reports the
        // first as status 124.
        command += "timeout -k 2 " + std::to_string(seconds) + " ";
    }
    command += Quote(MARUMICHI_REPLAY);
    for (const std::string& a : arguments) {
        command += " " + Quote(a);
    }
    command += " 2>" + Quote(errorFile);
    const std::string outputFile = folder.File("output");
    if (output != nullptr) {
        command += " >" + Quote(outputFile);
    }
    const int status = std::system(command.c_str());
    if (errors != nullptr) {
        *errors = ReadFile(errorFile);
    }
    if (output != nullptr) {
        *output = ReadFile(outputFile);
    }
    // The shell's own exit status, or -1 when it did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ScriptPath(const std::string& name) {
    return std::string(MARUMICHI_REPLAY_SCRIPTS) + "/" + name;
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // A line that is not valid JSON, even a blank one, throws here; a file that cannot be
        // opened gives no lines.
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// x1 and y1 are exclusive, and the rectangle must hold at least one pixel since its area is the
// divisor. Pure red counts as 255 / 3 = 85.
double Picture::MeanLevel(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgb p = At(x, y);
            sum += (p.r + p.g + p.b) / 3.0;
        }
    }
    return sum / ((x1 - x0) * (y1 - y0));
}

int Picture::Count(int x0, int y0, int x1, int y1, Rgb colour) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += At(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

Picture ReadPng(const std::string& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return picture;
    }
    // Has to be set between the two read calls: libpng then converts any PNG to three bytes a
    // pixel, and the buffer size below follows from it.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(bytes.size() / 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    return picture;
}

std::vector<std::int16_t> ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<std::int16_t> samples;
    if (file == nullptr) {
        return samples;
    }
    if (info.samplerate == 44100 && info.channels == 2 &&
        (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
        (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
        samples.resize(static_cast<std::size_t>(info.frames) * 2);
        // The first resize trusts the header's frame count; this one cuts the samples to the
        // frames really read, two interleaved values each.
        samples.resize(static_cast<std::size_t>(sf_readf_short(file, samples.data(), info.frames)) *
                       2);
    }
    sf_close(file);
    return samples;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace replay_test

// Running marumichi-replay from the tests and reading back what it wrote.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace replay_test {

// A fresh, empty folder for one test's files, under the build folder.
std::string OutputFolder(const std::string& testName);

// Runs the tool with the arguments (each quoted for the shell) from the build folder. The exit
// status, or -1 when it did not exit normally; its error output goes to errors. With seconds,
// a tool still running after them is ended, and the status is 124. Its standard output goes to
// output when given.
int RunReplay(const std::vector<std::string>& arguments, std::string* errors = nullptr,
              int seconds = 0, std::string* output = nullptr);

// The path of a script under tests/replay/scripts.
std::string ScriptPath(const std::string& name);

std::vector<nlohmann::json> ReadTrace(const std::string& path);

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Mean of (r + g + b) / 3 over the rectangle x0..x1-1, y0..y1-1.
    double MeanLevel(int x0, int y0, int x1, int y1) const;
    int Count(int x0, int y0, int x1, int y1, Rgb colour) const;
};

// Empty pixels when the file cannot be read as a PNG.
Picture ReadPng(const std::string& path);

// Interleaved stereo samples; the rate and channel count must be 44100 and 2, or it is empty.
std::vector<std::int16_t> ReadWav(const std::string& path);

std::string ReadFile(const std::string& path);

}  // namespace replay_test

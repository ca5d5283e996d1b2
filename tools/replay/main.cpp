// marumichi-replay: the real game run headless from a key script, as fast as it goes, writing a
// frame trace, screenshots and the mixed sound. Run from the folder that holds img/ and snd/.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/game.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "tools/replay/output_files.h"
#include "tools/replay/regular_file.h"
#include "tools/replay/replay_script.h"
#include "tools/replay/trace.h"

namespace {

// Reads the command line into Options, loads the key script, checks the outputs, then plays the
// game and writes what was asked for. main turns away bad options, scripts and output paths before
// Run opens an output, because opening one empties it. Run then calls OpenOutputs, Play and
// CloseOutputs in that order, sharing one Outputs that also releases the files on an early return.
// In Play the platform's observers append to one FrameCalls, which is cleared before a frame runs
// and written to the trace after it. Reasons for failure travel back in an error string and are
// printed once.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// ReadVisibleFrame is handed only a pointer, so the buffer Play sizes from these two must hold a
// whole picture.
constexpr int kWidth = 480;
constexpr int kHeight = 640;
// The division is exact, so 60 game frames give 44100 stereo frames, one second, and the sound
// never drifts from the trace. A rate that 60 does not divide would lose a fraction at every
// frame.
constexpr int kAudioFramesPerFrame = 44100 / 60;  // 735

constexpr const char* kUsage =
    "usage: marumichi-replay --script FILE [--frames N] [--seed N] [--video none|soft]\n"
    "                        [--trace FILE] [--shots DIR --shot-frames LIST] [--audio FILE.wav]\n"
    "exit status:\n"
    "  0 the run was played and every output written\n"
    "  1 an output could not be written, or the game's platform could not start\n"
    "  2 a bad option or script, or an output that is not a regular file or names the script\n"
    "    or another output\n";

struct Options {
    bool help = false;
    std::string script;
    // 0 is a length the user may ask for (start-up alone), so the mark for "not given" has to be
    // negative; ParseOption refuses negative values.
    std::int64_t frames = -1;  // -1: the script's length
    std::uint32_t randomSeed = 1;
    platform::HeadlessVideo video = platform::HeadlessVideo::kSoft;
    std::string trace;
    std::string shots;
    std::vector<std::int64_t> shotFrames;  // sorted, without repeats
    std::string audio;
};

// The whole text must be the number: "12x" stops at x and fails, as do "", " 5" and "+5". The
// range is that of T, so for the 32-bit seed both "4294967296" and "-1" fail. After a false return
// value may still have changed ("12x" leaves 12), so callers must not use it.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Cuts one number off the front at a time: "30,5,30" becomes 5, 30. An empty piece is not a
// number, so "5," and "5,,6" are refused. Numbers are appended, so the caller empties the list
// first.
bool ParseShotFrames(std::string_view text, std::vector<std::int64_t>& frames) {
    while (true) {
        const std::size_t comma = text.find(',');
        std::int64_t frame = 0;
        // Without a comma, find gives npos and substr takes all that is left, which is the last
        // number.
        if (!ParseNumber(text.substr(0, comma), frame) || frame < 1 || frame > replay::kMaxFrames) {
            return false;
        }
        frames.push_back(frame);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // Others lean on this order: CheckOutputs takes back() as the highest frame, and Play walks
    // the list with one iterator that moves at most once a frame. A repeated 30 would leave that
    // iterator waiting at 30 for ever, and later shots would not be taken.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return true;
}

// One option and its value. False, with a message in error, for anything the tool cannot run
// with.
bool ParseOption(std::string_view name, std::string_view value, Options& options,
                 bool& haveShotFrames, std::string& error) {
    // Only options that take a path are tested here; an empty value for the others is refused by
    // their own checks below.
    if (value.empty() &&
        (name == "--script" || name == "--trace" || name == "--shots" || name == "--audio")) {
        // An empty file name would quietly write nothing.
        error = "option " + std::string(name) + " needs a value";
        return false;
    }
    const std::string bad = "bad value '" + replay::Quote(value) + "' for " + std::string(name);
    if (name == "--script") {
        options.script = value;
    } else if (name == "--frames") {
        if (!ParseNumber(value, options.frames) || options.frames < 0 ||
            options.frames > replay::kMaxFrames) {
            error = bad + " (a whole number from 0 to " + std::to_string(replay::kMaxFrames) + ")";
            return false;
        }
    } else if (name == "--seed") {
        if (!ParseNumber(value, options.randomSeed)) {
            error = bad + " (a whole number from 0 to 4294967295)";
            return false;
        }
    } else if (name == "--video") {
        if (value == "none") {
            options.video = platform::HeadlessVideo::kNone;
        } else if (value == "soft") {
            options.video = platform::HeadlessVideo::kSoft;
        } else {
            error = bad + " (none or soft)";
            return false;
        }
    } else if (name == "--trace") {
        options.trace = value;
    } else if (name == "--shots") {
        options.shots = value;
    } else if (name == "--shot-frames") {
        // A second --shot-frames replaces the first instead of adding to it, as the later value
        // wins for the other options too.
        options.shotFrames.clear();
        if (!ParseShotFrames(value, options.shotFrames)) {
            error = bad + " (frame numbers from 1 to " + std::to_string(replay::kMaxFrames) +
                    ", joined by commas)";
            return false;
        }
        haveShotFrames = true;
    } else {
        // Reached for --audio alone, because ParseOptions has already turned unknown names away.
        // An option added to its list without a branch here would have its value taken as the
        // sound file.
        options.audio = value;
    }
    return true;
}

// False, with a message in error, for anything the tool cannot run with. --help anywhere an
// option may stand wins over every other option, good or bad.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool haveShotFrames = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        std::string_view value;
        bool inlineValue = false;
        // Splits at the first "=", so "--trace=a=b" names the file "a=b".
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            inlineValue = true;
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            return true;
        }
        std::string problem;
        if (name != "--script" && name != "--frames" && name != "--seed" && name != "--video" &&
            name != "--trace" && name != "--shots" && name != "--shot-frames" &&
            name != "--audio") {
            // An unknown option takes no value with it, so a word after it is looked at as an
            // option in turn; that second complaint is dropped because the first is kept.
            problem = "unknown option '" + replay::Quote(argv[i]) + "'";
        } else if (!inlineValue && i + 1 >= argc) {
            problem = "option " + replay::Quote(name) + " needs a value";
        } else {
            if (!inlineValue) {
                // The next argument is taken whatever it looks like: in "--trace --help" the trace
                // file is named "--help".
                value = argv[++i];
            }
            // The result can be ignored because problem is filled exactly when it is false.
            ParseOption(name, value, options, haveShotFrames, problem);
        }
        // The first problem is the one told, unless --help follows.
        if (error.empty()) {
            error = problem;
        }
    }
    if (!error.empty()) {
        return false;
    }
    if (options.script.empty()) {
        error = "--script FILE is required";
        return false;
    }
    // True when just one of the two was given: a folder without a list compares false with true.
    // Both given is false with false, and neither is true with true, so those pass.
    if (options.shots.empty() != !haveShotFrames) {
        error = "--shots DIR and --shot-frames LIST go together";
        return false;
    }
    if (!options.shots.empty() && options.video == platform::HeadlessVideo::kNone) {
        error = "--shots needs --video soft";
        return false;
    }
    return true;
}

// context is the FrameCalls that Play registered; entries keep the order of the calls.
void OnRandom(int n, int value, void* context) {
    static_cast<replay::FrameCalls*>(context)->random.push_back({n, value});
}

void OnSound(bool play, int handle, void* context) {
    static_cast<replay::FrameCalls*>(context)->sounds.push_back({play, handle});
}

// Owns the output files for the length of the run.
struct Outputs {
    // Null when no trace was asked for, and again once CloseOutputs has closed it.
    std::FILE* trace = nullptr;
    replay::WavWriter audio;
    // Set only after the WAV file has opened, so Play and CloseOutputs leave an unopened writer
    // alone.
    bool haveAudio = false;

    // For runs that end early. A run that succeeds closes the trace in CloseOutputs, where a
    // failure can still be reported.
    ~Outputs() {
        if (trace != nullptr) {
            std::fclose(trace);
        }
    }
};

// fwrite fills a buffer, so a full disk may show only at a later line or when the file is closed;
// success here does not yet mean the line is on disk.
bool WriteTrace(std::FILE* file, const std::string& line, const std::string& path,
                std::string& error) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
        error = replay::Quote(path, replay::kQuotedPath) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Frame 7 gives "frame-00007.png". Five digits are a minimum: the largest frame, 2147483647, makes
// a name of 20 characters, which fits. CheckOutputs and WriteShot both build the path here, so the
// path checked is the one written.
std::string ShotPath(const std::string& folder, std::int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05" PRId64 ".png", frame);
    return (std::filesystem::path(folder) / name).string();
}

bool WriteShot(const std::string& folder, std::int64_t frame, std::vector<std::uint32_t>& pixels,
               std::string& error) {
    if (!platform::ReadVisibleFrame(pixels.data())) {
        error = "no picture to take for frame " + std::to_string(frame);
        return false;
    }
    return replay::WritePng(ShotPath(folder, frame), pixels.data(), kWidth, kHeight, error);
}

// What can be told before anything is written: shots the run never reaches, outputs that would
// overwrite the script or each other, and outputs that are there but are not regular files.
bool CheckOutputs(const Options& options, std::int64_t frames, std::string& error) {
    if (!options.shotFrames.empty() && options.shotFrames.back() > frames) {
        error = "--shot-frames " + std::to_string(options.shotFrames.back()) +
                " is past the end of the run (" + std::to_string(frames) + " frames)";
        return false;
    }
    struct Named {
        const char* option;
        const std::string& path;
    };
    // The order matters: the first three are files and --shots, a folder, comes last. The index
    // tests below rely on that.
    const Named files[] = {{"--script", options.script},
                           {"--trace", options.trace},
                           {"--audio", options.audio},
                           {"--shots", options.shots}};
    for (std::size_t i = 1; i < std::size(files); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // Options that were not given have empty paths and must not count as equal.
            if (!files[i].path.empty() && !files[j].path.empty() &&
                replay::SameFile(files[i].path, files[j].path)) {
                // Puts the file option first when the folder is the other half of the pair:
                // "--trace names the same file as --shots".
                error = std::string(files[i < 3 ? i : j].option) + " names the same file as " +
                        files[i < 3 ? j : i].option;
                return false;
            }
        }
    }
    for (const std::string* output : {&options.trace, &options.audio}) {
        if (!output->empty() && replay::IsThereButNotRegular(*output)) {
            error = replay::Quote(*output, replay::kQuotedPath) + ": not a regular file";
            return false;
        }
    }
    for (const std::int64_t frame : options.shotFrames) {
        const std::string shot = ShotPath(options.shots, frame);
        if (replay::IsThereButNotRegular(shot)) {
            error = replay::Quote(shot, replay::kQuotedPath) + ": not a regular file";
            return false;
        }
        // Catches, for example, --trace out/frame-00030.png together with --shots out and
        // --shot-frames 30.
        for (std::size_t i = 0; i < 3; ++i) {
            if (!files[i].path.empty() && replay::SameFile(files[i].path, shot)) {
                error = std::string(files[i].option) + " names the same file as --shots' frame " +
                        std::to_string(frame);
                return false;
            }
        }
    }
    return true;
}

// Opens the outputs the options name: 0, or the tool's exit status with the reason said.
int OpenOutputs(const Options& options, Outputs& out) {
    std::string error;
    bool notRegular = false;
    if (!options.trace.empty()) {
        out.trace = replay::OpenRegularForWriting(options.trace, error, notRegular);
        if (out.trace == nullptr) {
            std::fprintf(stderr, "marumichi-replay: %s: %s\n",
                         replay::Quote(options.trace, replay::kQuotedPath).c_str(), error.c_str());
            return notRegular ? kExitUsage : kExitFailed;
        }
    }
    if (!options.shots.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.shots, ec);
        // The error code decides, not the return value, which is also false when the folder
        // already exists.
        if (ec) {
            std::fprintf(stderr, "marumichi-replay: %s: %s\n",
                         replay::Quote(options.shots, replay::kQuotedPath).c_str(),
                         ec.message().c_str());
            return kExitFailed;
        }
    }
    if (!options.audio.empty()) {
        if (!out.audio.Open(options.audio, error, notRegular)) {
            std::fprintf(stderr, "marumichi-replay: %s\n", error.c_str());
            return notRegular ? kExitUsage : kExitFailed;
        }
        out.haveAudio = true;
    }
    return 0;
}

// The game from start-up for the given frames, each frame's keys from the script, writing what
// the outputs want after every frame. False, with the reason in error, at the first failure.
bool Play(const Options& options, std::int64_t frames, const replay::Script& script, Outputs& out,
          std::string& error) {
    replay::FrameCalls calls;
    calls.random.reserve(4096);
    calls.sounds.reserve(256);
    // Registered before StartGame, so random numbers and sounds from start-up land in the trace
    // line of frame 0.
    platform::ObserveRandom(&OnRandom, &calls);
    platform::ObserveSound(&OnSound, &calls);
    // Always the loopback device: never a real sound card, and the voices advance only as far
    // as the tool renders them, so sound is decoded and played alike with and without --audio.
    platform::UseHeadless(options.video, true);
    // StartPlatform keeps a generator that was given a random seed before it.
    platform::SetRandomSeed(options.randomSeed);

    Game game;
    if (!StartGame(game)) {
        error = "the platform could not be started";
        return false;
    }
    std::string line;
    line.reserve(16384);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    std::vector<std::int16_t> samples(2 * kAudioFramesPerFrame);
    std::uint8_t keyboard[256];
    // From here on a failure clears ok instead of returning, so that StopGame below is still
    // reached.
    bool ok = true;
    if (out.trace != nullptr) {
        // The state after start-up, with no keys held. With --frames 0 this is the only line.
        replay::FormatTraceLine(0, 0, game, calls, line);
        ok = WriteTrace(out.trace, line, options.trace, error);
    }
    auto nextShot = options.shotFrames.begin();
    replay::KeyCursor cursor(script);
    for (std::int64_t frame = 1; ok && frame <= frames; ++frame) {
        // Called once per frame to keep the script in step. Past its last step it gives no keys,
        // so a --frames longer than the script plays on with nothing held.
        const replay::KeyMask keys = cursor.Next();
        replay::FillKeyboard(keys, keyboard);
        platform::SetHeldKeys(keyboard);
        // Done with or without a trace: the observers append either way, and the lists would
        // otherwise grow for the whole run.
        calls.Clear();
        RunFrame(game);
        if (out.trace != nullptr) {
            replay::FormatTraceLine(frame, keys, game, calls, line);
            ok = WriteTrace(out.trace, line, options.trace, error);
        }
        if (ok && nextShot != options.shotFrames.end() && *nextShot == frame) {
            ++nextShot;
            ok = WriteShot(options.shots, frame, pixels, error);
        }
        if (ok && out.haveAudio) {
            if (!platform::RenderAudio(samples.data(), kAudioFramesPerFrame)) {
                // No loopback device (the browser's OpenAL has none): a file of silence would
                // pass for the run's sound.
                error = replay::Quote(options.audio, replay::kQuotedPath) +
                        ": no sound can be rendered to memory here";
                ok = false;
            } else {
                ok = out.audio.Write(samples.data(), kAudioFramesPerFrame, error);
            }
        }
    }
    StopGame(game);
    platform::ObserveRandom(nullptr, nullptr);
    platform::ObserveSound(nullptr, nullptr);
    return ok;
}

// Finishes the files written; false, with the reason in error, when one cannot be.
bool CloseOutputs(const Options& options, Outputs& out, std::string& error) {
    // Returning here leaves the trace open for the destructor of Outputs.
    if (out.haveAudio && !out.audio.Close(error)) {
        return false;
    }
    if (out.trace != nullptr) {
        const bool closed = std::fclose(out.trace) == 0;
        // After fclose the pointer is dead even if closing failed; left set, the destructor would
        // close it a second time.
        out.trace = nullptr;
        if (!closed) {
            error = replay::Quote(options.trace, replay::kQuotedPath) + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

int Run(const Options& options, std::int64_t frames, const replay::Script& script) {
    Outputs out;
    if (const int status = OpenOutputs(options, out); status != 0) {
        return status;
    }
    std::string error;
    // When Play fails, CloseOutputs is skipped, so the reason printed is Play's, and trace lines
    // already written stay in the file.
    if (!Play(options, frames, script, out, error) || !CloseOutputs(options, out, error)) {
        std::fprintf(stderr, "marumichi-replay: %s\n", error.c_str());
        return kExitFailed;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    const bool parsed = ParseOptions(argc, argv, options, error);
    // Tested before parsed, because ParseOptions can stop at --help with an earlier option's
    // complaint still in error.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parsed) {
        std::fprintf(stderr, "marumichi-replay: %s (--help shows how to use it)\n", error.c_str());
        return kExitUsage;
    }
    replay::Script script;
    if (!replay::LoadScript(options.script, script, error)) {
        std::fprintf(stderr, "marumichi-replay: %s\n", error.c_str());
        return kExitUsage;
    }
    // Settled before CheckOutputs, which needs the real length to refuse shots past the end.
    const std::int64_t frames = options.frames >= 0 ? options.frames : script.TotalFrames();
    if (!CheckOutputs(options, frames, error)) {
        std::fprintf(stderr, "marumichi-replay: %s\n", error.c_str());
        return kExitUsage;
    }
    return Run(options, frames, script);
}

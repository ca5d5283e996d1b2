/*
 * Turns one frame's state into a line of JSON text by appending to a caller's string.
 * FormatTraceLine drives it: it clears the string, wraps a Json writer around it and passes that
 * writer to the title and game helpers between its own fields. The writer's two flags decide where
 * commas go, so the order of calls is the structure: a Key before each member's value, and a Close
 * for each Open. Nothing checks this nesting.
 */
#include "tools/replay/trace.h"

#include <cinttypes>
#include <cstdio>

#include "platform/headless.h"

namespace replay {

namespace {

// Keeps no stack of open brackets. Two flags are enough because a container that has just closed
// is itself an element of its parent, so the parent can no longer be empty.
class Json final {
public:
    explicit Json(std::string& out) : out_(out) {}

    // The name is copied without escaping, so it must not contain quotes, backslashes or control
    // characters.
    void Key(const char* name) {
        Separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        first_ = true;  // the value that follows needs no comma
        afterKey_ = true;
    }
    void Int(std::int64_t value) {
        Separate();
        // The longest value, -9223372036854775808, takes 20 characters and a terminator.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
        out_ += buffer;
    }
    // 17 significant digits read back as the same double.
    void Double(double value) {
        Separate();
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        out_ += buffer;
    }
    void Bool(bool value) {
        Separate();
        out_ += value ? "true" : "false";
    }
    void String(const char* text) {
        Separate();
        out_ += '"';
        for (const char* c = text; *c != '\0'; ++c) {
            // Where char is signed, bytes from 0x80 up are negative and would pass the test for
            // control characters below.
            const unsigned char u = static_cast<unsigned char>(*c);
            if (u == '"' || u == '\\') {
                out_ += '\\';
                out_ += *c;
            } else if (u < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
                out_ += buffer;
            } else {
                out_ += *c;
            }
        }
        out_ += '"';
    }
    void Open(char bracket) {
        Separate();
        out_ += bracket;
        first_ = true;
    }
    // Clearing first_ matters after an empty container too: in [[],[]] the second inner bracket
    // still gets its comma.
    void Close(char bracket) {
        out_ += bracket;
        first_ = false;
    }
    void Ints(std::initializer_list<std::int64_t> values) {
        Open('[');
        for (std::int64_t v : values) {
            Int(v);
        }
        Close(']');
    }

private:
    // Runs before every key, value and opening bracket. For {"a":1,"b":2}, "a" follows the bracket
    // and gets no comma, 1 uses up afterKey_, and "b" finds both flags false and gets one.
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
        } else if (!first_) {
            out_ += ',';
        }
        first_ = false;
    }

    // Held by reference, so the string must outlive the writer.
    std::string& out_;
    bool first_ = true;
    bool afterKey_ = false;
};

const char* TitleStateName(TitleState state) {
    switch (state) {
        case TitleState::PressAnyKey:
            return "PressAnyKey";
        case TitleState::ChooseDifficulty:
            return "ChooseDifficulty";
        case TitleState::StartEasy:
            return "StartEasy";
        case TitleState::StartHard:
            return "StartHard";
    }
    // Reached only by a value outside the four cases; the line is still written.
    return "?";
}

void WriteTitle(Json& j, const TitleScene& title) {
    j.Key("title");
    j.Open('{');
    j.Key("state");
    j.String(TitleStateName(title.state));
    j.Key("lastInputTest");
    j.Bool(title.lastInputTest);
    j.Key("difficultyCursor");
    j.Int(title.difficultyCursor);
    j.Key("promptAlpha");
    j.Int(title.promptAlpha);
    j.Key("promptRising");
    j.Bool(title.promptRising);
    j.Close('}');
}

// A pool's active slots in slot order, each written by write(index, slot).
template <typename Slot, typename Write>
void WriteSlots(Json& j, const char* name, const Slot* slots, int count, Write write) {
    j.Key(name);
    j.Open('[');
    // Inactive slots leave no gap in the output, so callers write the index first: with slots 0
    // and 2 active, the entries start with 0 and 2.
    for (int i = 0; i < count; ++i) {
        if (slots[i].active) {
            write(i, slots[i]);
        }
    }
    j.Close(']');
}

void WriteGame(Json& j, const GameMainForOneScene& g) {
    j.Key("game");
    j.Open('{');
    // Widening to 64 bits lets one loop write all these fields. The doubles need their own calls,
    // so a second table follows them.
    const std::pair<const char*, std::int64_t> ints[] = {
        {"state", g.state},
        {"countdownFrames", g.countdownFrames},
        {"distance", g.distance},
        {"elapsedFrames", g.elapsedFrames},
        {"goalDistance", g.goalDistance},
        {"maxSpeed", g.maxSpeed},
        {"obstacleSpawnDistance", g.obstacleSpawnDistance},
    };
    for (const auto& [name, value] : ints) {
        j.Key(name);
        j.Int(value);
    }
    j.Key("speed");
    j.Double(g.bus.speed);
    j.Key("acceleration");
    j.Double(g.bus.acceleration);
    j.Key("brakeDeceleration");
    j.Double(g.bus.brakeDeceleration);
    const std::pair<const char*, std::int64_t> more[] = {
        {"busX", g.bus.x},
        {"busY", g.bus.y},
        {"hitTimer", g.hitTimer},
        {"cutInTimer", g.cutInTimer},
        {"cutInInKind", g.cutInInKind},
        {"cutInOutKind", g.cutInOutKind},
        {"obstacleSpawnAcc", g.obstacleSpawnAcc},
        {"busStopSpawnAcc", g.busStopSpawnAcc},
        {"buildingSpawnAcc", g.buildingSpawnAcc},
        {"roadLineSpawnAcc", g.roadLineSpawnAcc},
    };
    for (const auto& [name, value] : more) {
        j.Key(name);
        j.Int(value);
    }
    j.Key("rightWasDown");
    j.Bool(g.rightWasDown);
    j.Key("leftWasDown");
    j.Bool(g.leftWasDown);
    j.Key("spaceWasDown");
    j.Bool(g.spaceWasDown);

    WriteSlots(j, "obstacles", g.obstacles, g.obstacleCount, [&](int i, const Obstacle& o) {
        j.Ints({i, o.x, o.y, o.size, o.kind, o.lane});
    });
    WriteSlots(j, "busStops", g.busStops, g.busStopCount, [&](int i, const BusStop& s) {
        j.Ints({i, s.x, s.y});
    });
    WriteSlots(j, "buildings", g.buildings, g.buildingCount, [&](int i, const Building& b) {
        j.Ints({i, b.x, b.y, b.kind, b.side});
    });
    WriteSlots(j, "roadLines", g.roadLines, g.roadLineCount, [&](int i, const RoadLine& r) {
        j.Ints({i, r.x, r.y});
    });
    j.Close('}');
}

}  // namespace

// The manager, title, gameMain and result pointers are followed unchecked and must all be set.
void FormatTraceLine(std::int64_t frame, KeyMask keys, const Game& game, const FrameCalls& calls,
                     std::string& line) {
    line.clear();
    Json j(line);
    j.Open('{');
    j.Key("frame");
    j.Int(frame);
    j.Key("scene");
    j.String(game.manager->currentKey.c_str());
    j.Key("difficulty");
    j.Int(game.record.Difficulty);
    j.Key("lastRunFrames");
    j.Int(game.record.LastRunFrames);
    j.Key("keys");
    j.Open('[');
    // Bit k stands for kKeys[k], so a mask of 5 lists the names of entries 0 and 2.
    for (int k = 0; k < kKeyKinds; ++k) {
        if ((keys >> k) & 1u) {
            j.String(kKeys[k].name);
        }
    }
    j.Close(']');
    WriteTitle(j, *game.title);
    WriteGame(j, *game.gameMain);
    j.Key("result");
    j.Open('{');
    j.Key("spaceWasDown");
    j.Bool(game.result->spaceWasDown);
    j.Close('}');
    j.Key("random");
    j.Open('[');
    for (const RandomCall& r : calls.random) {
        j.Ints({r.n, r.value});
    }
    j.Close(']');
    j.Key("sounds");
    j.Open('[');
    for (const SoundCall& s : calls.sounds) {
        // Each sound is a pair of strings, which Ints cannot write, so the inner array is built by
        // hand.
        j.Open('[');
        j.String(s.play ? "play" : "stop");
        j.String(platform::SoundFileName(s.handle));
        j.Close(']');
    }
    j.Close(']');
    j.Close('}');
    // This is the only raw newline in the line, since String escapes those inside text; a reader
    // can split records on it.
    line += '\n';
}

}  // namespace replay

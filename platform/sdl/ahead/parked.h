// What the idle work made of a file decoded ahead (a picture's sheet, a sound's buffer), kept by
// path until the file's load takes it. Used on the game's thread only.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/ahead/decode_ahead.h"

namespace platform::detail {

template <class Made>
class Parked final {
public:
    void Put(std::string path, Made made) { kept_.emplace_back(std::move(path), std::move(made)); }

    // The idle work's step: the first file of kind decoded ahead that no load holds, made
    // (make takes its outcome and gives a std::optional<Made>) and kept. Made nothing, it is
    // left to its load, which decodes it again and says why it fails. False when no such file
    // was done.
    template <class Make>
    bool MakeNext(DecodeAhead& ahead, DecodeAhead::Kind kind, Make make) {
        std::string path;
        DecodeAhead::Outcome outcome;
        if (ahead.TakeAnyDone(kind, path, outcome) == DecodeAhead::Found::kNo) {
            return false;
        }
        if (std::optional<Made> made = make(outcome)) {
            Put(std::move(path), std::move(*made));
        }
        return true;
    }

    std::optional<Made> Take(const std::string& path) {
        const auto found = std::find_if(kept_.begin(), kept_.end(),
                                        [&](const auto& k) { return k.first == path; });
        if (found == kept_.end()) {
            return std::nullopt;
        }
        Made made = std::move(found->second);
        kept_.erase(found);
        return made;
    }

    // Lets go of each one for which drop (given what was made) says true; its load then decodes
    // the file again.
    template <class Drop>
    void DropIf(Drop drop) {
        std::erase_if(kept_, [&](auto& k) { return drop(k.second); });
    }

private:
    std::vector<std::pair<std::string, Made>> kept_;
};

}  // namespace platform::detail

// What the idle work made of a file decoded ahead (a picture's sheet, a sound's buffer), kept by
// path until the file's load takes it. Used on the game's thread only.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::detail {

template <class Made>
class Parked final {
public:
    void Put(std::string path, Made made) { kept_.emplace_back(std::move(path), std::move(made)); }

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

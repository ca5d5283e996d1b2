// The search behind EnterDataFolder, as plain functions of the two starting folders.
#pragma once

#include <filesystem>
#include <vector>

namespace platform::detail {

// The folders that may hold img/ and snd/, in the order they are tried, each once. exeDir may be
// empty (unknown) or end in a separator.
std::vector<std::filesystem::path> DataFolderCandidates(const std::filesystem::path& workingDir,
                                                        const std::filesystem::path& exeDir);

// The first folder holding both img/ and snd/ as folders; empty when none does.
std::filesystem::path FirstDataFolder(const std::vector<std::filesystem::path>& folders);

// EnterDataFolder for the given working directory and executable's folder.
bool EnterDataFolderFrom(const std::filesystem::path& workingDir,
                         const std::filesystem::path& exeDir);

}  // namespace platform::detail

// Whole screens composed from the generated files, drawn the way the game draws them.
#pragma once

#include <string>

namespace assetgen {

void ComposePreviews(const std::string& assets, const std::string& dir);

}  // namespace assetgen

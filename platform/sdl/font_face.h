// Which font file text is drawn with. Found once per process; each system has its own way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

struct FontFace {
    std::string path;            // empty: no usable face, text draws nothing
    int index = 0;               // face within a collection file
    bool syntheticBold = false;  // the face is regular: thicken it when drawing
    std::string note;  // when the face is a stand-in: what is missing and what is used instead
};

// The bold fixed-pitch Japanese gothic face; where there is none, a face that has all of
// characters, else one that has the digits.
FontFace FindFontFace(const std::vector<std::uint32_t>& characters);

}  // namespace platform::detail

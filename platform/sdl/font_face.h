// Which font file text is drawn with. Found once per process; each system has its own way.
#pragma once

#include <string>

namespace platform::detail {

struct FontFace {
    std::string path;            // empty: no usable face, text draws nothing
    int index = 0;               // face within a collection file
    bool syntheticBold = false;  // the face is regular: thicken it when drawing
};

FontFace FindFontFace();

}  // namespace platform::detail

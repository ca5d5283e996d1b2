// Walking UTF-8 text one code point at a time.
#pragma once

#include <cstdint>

namespace platform::detail {

// Reads the code point at *text and moves past it; false at the end of the string. A malformed
// sequence gives U+FFFD and moves one byte on, so bad text never stalls or overruns.
inline bool NextCodePoint(const char** text, std::uint32_t* codePoint) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(*text);
    unsigned char lead = bytes[0];
    if (lead == 0) {
        return false;
    }
    int extra = 0;
    std::uint32_t value = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        *text += 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07u;
        least = 0x10000;
    } else {
        *codePoint = 0xFFFD;
        *text += 1;
        return true;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            *codePoint = 0xFFFD;
            *text += 1;
            return true;
        }
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        value = 0xFFFD;
    }
    *codePoint = value;
    *text += 1 + extra;
    return true;
}

}  // namespace platform::detail

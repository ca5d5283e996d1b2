// marumichi-drawn-characters FILE
// Writes every character the game draws (app/drawn_text.h) as UTF-8 to FILE, repeats and all: what
// the shipped face is cut down to.
#include <cstdio>
#include <string>

#include "app/drawn_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: marumichi-drawn-characters FILE\n");
        return 2;
    }
    std::string all;
    for (const drawn_text::Characters& text : drawn_text::kAll) {
        all += text.characters;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(all.data(), 1, all.size(), file) == all.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

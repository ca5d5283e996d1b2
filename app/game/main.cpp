/*
 * Answers --version or --help as the first argument with a printed text and exit code 0, before
 * any Game is made; otherwise runs the game and returns RunGame's result as the exit code.
 */
#include <cstdio>
#include <cstring>

#include "app/game/game.h"

int main(int argc, char** argv) {
    // Any other command line is ignored, as it always was.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("marumichi %s\n", MARUMICHI_VERSION);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "Usage: marumichi [--help | --version]\n"
            "Drive a bus up a country road against the clock. Left / Right change lane, Space\n"
            "brakes and confirms; close the window to quit.\n");
        return 0;
    }
    Game game;
    return RunGame(game);
}

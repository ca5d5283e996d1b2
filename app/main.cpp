/*
 * Hands the whole process to RunGame; its result is the exit status.
 */
#include "app/game.h"

int main() {
    return RunGame();
}

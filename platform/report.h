// Every line the game prints goes through here: "Marumichi: " and one sentence, on standard
// error and wherever the system shows a program's messages (a debugger on Windows).
#pragma once

namespace platform {

// printf's format. Lines longer than 4 KiB are cut.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A start-up failure the game cannot go on from: the same line, then, for a player who sees no
// standard error, a box with the sentence that they close. No box in a headless run or with
// SDL's dummy or offscreen video driver (the tests' setting). The game then ends with 255.
void ReportFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True once ReportFatal has been called.
bool StartFailed();

}  // namespace platform

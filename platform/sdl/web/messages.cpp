#include <emscripten.h>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {
EM_JS(void, Alert, (const char* sentence), { window.alert(UTF8ToString(sentence)); });
}  // namespace

// Standard error already goes to the browser's console.
void ReportToSystem(const char* /*line*/) {}

// The page shows the sentence in the browser's own box.
bool ShowErrorDialog(const char* sentence, std::string& /*reason*/) {
    Alert(sentence);
    return true;
}

}  // namespace platform::detail

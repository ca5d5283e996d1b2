// The game inside a web page: the browser calls it back once per animation frame instead of
// the game running a loop of its own. Only the browser build has this.
#pragma once

namespace platform {

// Calls frame(context) 60 times a second of the page's clock, at most once per animation frame,
// after a start-up pause of startPauseMs in which the game's files are prepared. Nothing runs
// while the page is hidden or has lost the focus; on return the game goes on where it stood,
// without catching up. Returns at once: the browser drives everything from then on. When the
// platform says the game must end, stop(context) runs and the frames stop.
void RunInBrowser(void (*frame)(void* context), void (*stop)(void* context), void* context,
                  int startPauseMs);

// Game frames run since start-up.
int BrowserFrameCount();

}  // namespace platform

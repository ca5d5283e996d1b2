// The page's side of browser.cpp: what the game asks of the browser, linked into the game with
// emscripten's --js-library (system.cmake). Each function is called from C++ by its name.
mergeInto(LibraryManager.library, {
    // Browsers let a page's sound run only once the player has pressed a key, clicked or touched
    // it, and Safari on iPhone only when the sound's context is made, or resumed, inside the
    // handler of that key, click or touch (a touchend, not a touchstart): so the device opens
    // there, in the first one that counts, and a context the browser stopped since (suspended, or
    // Safari's interrupted by a call or another app) is resumed in every later one. Back on the
    // page it is tried once without one, which some browsers allow.
    ListenForThePlayer: function() {
        var resume = function() {
            if (typeof AL == 'undefined' || !AL.currentCtx)
                return;
            var context = AL.currentCtx.audioCtx;
            if (context.state == 'running' || context.state == 'closed')
                return;
            var resumed = context.resume();
            if (resumed && resumed.catch)
                resumed.catch(function() {});
        };
        var act = function(event) {
            if (!event.isTrusted || (navigator.userActivation && !navigator.userActivation.isActive))
                return;
            _marumichi_player_acted();
            resume();
        };
        [ 'keydown', 'mousedown', 'pointerup', 'touchend', 'click' ].forEach(
            function(name) { window.addEventListener(name, act, true); });
        document.addEventListener('visibilitychange', function() {
            if (!document.hidden)
                resume();
        });
        window.addEventListener('pageshow', function(event) {
            if (event.persisted)
                resume();
        });
    },

    // 2 running, 1 stopped until resumed (suspended, interrupted), 0 none or closed.
    SoundState: function() {
        if (typeof AL == 'undefined' || !AL.currentCtx)
            return 0;
        var state = AL.currentCtx.audioCtx.state;
        return state == 'running' ? 2 : state == 'closed' ? 0 : 1;
    },

    PageHidden: function() { return document.hidden ? 1 : 0; },

    // Listened for on the canvas directly: a graphics context let go takes every listener
    // emscripten keeps on its canvas with it. Cancelling the loss asks the browser to give the
    // context back.
    ListenForGraphicsLoss: function() {
        var canvas = Module['canvas'];
        canvas.addEventListener(
            'webglcontextlost', function(event) {
                event.preventDefault();
                _marumichi_graphics_lost();
            });
        canvas.addEventListener(
            'webglcontextrestored', function() { _marumichi_graphics_given_back(); });
    },

    // The context knows at once that it is lost; its event may come an animation frame later.
    GraphicsContextLost: function() {
        return typeof GLctx != 'undefined' && GLctx && GLctx.isContextLost() ? 1 : 0;
    },

    // The page shows how far its loading has got while the game waits for files.
    ShowPageWaiting: function(waiting) {
        if (Module['showWaiting'])
            Module['showWaiting'](waiting != 0);
    },

    // A page that times the game (the input-latency benchmark) hears of every game frame: its
    // number and its start on the page's clock. Nothing listens in play.
    TellPageOfFrame: function(frame, startMs) {
        if (Module['onGameFrame'])
            Module['onGameFrame'](frame, startMs);
    },

    // The graphics stayed away too long while the page was shown: the page tells the player.
    TellPageGraphicsGone: function() {
        if (Module['graphicsGone'])
            Module['graphicsGone']();
    },
});

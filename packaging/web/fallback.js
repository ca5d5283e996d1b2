// Stands in for the page's own code where it did not run: a host that lost one of its files, or a
// browser too old for its modules. A plain script, run after the page's modules (both are
// deferred, in the page's order), so it runs where they cannot.
'use strict';

(function() {
    if (window.marumichiPage) {
        return;
    }
    var missing = document.getElementById('missing');
    var old = !('noModule' in document.createElement('script'));
    missing.textContent = document.title + (old ?
        ' needs a newer browser: this one cannot run the page\'s code.' :
        ' could not load its files; reload the page to try again.');
    missing.hidden = false;
    document.getElementById('canvas').hidden = true;
    document.getElementById('loading').hidden = true;
})();

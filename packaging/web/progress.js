// The bar under the picture while files load: how many bytes of the files it shows have come, and
// whether the page waits for the network.
const loading = document.getElementById('loading');
const progress = document.getElementById('progress');
const status = document.getElementById('status');

export class ProgressBar {
    constructor() {
        // What it shows: things with a size, a count and retrying (downloads, packs).
        this.shown = [];
        // A run confirmed before the run's files are in: the bar shows how far they have got.
        this.waiting = false;
    }

    expect(shown) {
        this.shown = shown;
        this.show();
    }

    show() {
        let sum = 0;
        let total = 0;
        let retrying = false;
        for (const load of this.shown) {
            total += load.size;
            sum += load.count;
            retrying = retrying || load.retrying;
        }
        progress.max = total;
        progress.value = sum;
        const line = this.waiting || retrying ? 'Waiting for the network' : 'Loading';
        status.textContent = this.waiting ?
            `${line}: ${(sum / 1e6).toFixed(1)} of ${(total / 1e6).toFixed(1)} MB` :
            line;
    }

    // The game waits for files (the bar shows over the picture), or no longer.
    wait(now, shown) {
        this.waiting = now;
        if (now) {
            this.expect(shown);
        }
        loading.hidden = !now;
    }

    hide() {
        if (!this.waiting) {
            loading.hidden = true;
        }
    }
}

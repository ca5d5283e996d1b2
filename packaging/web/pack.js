// One pack of the game's files (the title's, its music, the run's): fetched when the page asks,
// held once checked, and put into the game's file system once the game can take it.
//
//   asked ──fetch()──▶ fetching ──whole, as built──▶ arrived ──installInto()──▶ installed
//   fetching ──its download failed──▶ failed;   any but installed or failed ──stop()──▶ stopped
import {Download} from './download.js?v=@BUILD@';

export class Pack {
    // built: the pack as packs.json has it ({name, file, size, crc32, files}); url(file) its
    // address.
    constructor(built, url, onChange) {
        this.built = built;
        this.url = url;
        this.onChange = onChange;
        this.state = 'asked';
        this.download = null;
        this.bytes = null;  // while arrived
        // What the game asked for before the pack could do it: where to put its files, and what
        // to do once they are there.
        this.target = null;
        this.installed = new Promise((resolve, reject) => {
            this.resolveInstalled = resolve;
            this.rejectInstalled = reject;
        });
        // Said where the pack is asked for; a pack never asked for fails no one.
        this.installed.catch(() => {});
    }

    get name() { return this.built.name; }

    get size() { return this.built.size; }

    // The bytes that have come so far, for the progress bar.
    get count() { return this.download ? this.download.count : 0; }

    get retrying() { return this.download !== null && this.download.state === 'waiting'; }

    fetch() {
        if (this.state !== 'asked') {
            return this.installed;
        }
        this.advance('fetching');
        this.download = new Download(this.built, this.url(this.built.file), this.onChange);
        this.download.done.then(
            (bytes) => {
                this.bytes = bytes;
                this.advance('arrived');
            },
            (e) => this.advance('failed', e));
        return this.installed;
    }

    // Once the pack is in, its files go into fs (the game's file system, Module.FS_*), then
    // then() runs; asked before it is in, both wait for it.
    installInto(fs, then = () => {}) {
        this.target = {fs, then};
        this.advance(this.state);
    }

    // The page gave up (a sentence stands in place of the game): nothing more goes in.
    stop() {
        if (this.state !== 'installed' && this.state !== 'failed') {
            this.advance('stopped');
        }
    }

    // The one place the pack's state moves.
    advance(state, error) {
        if (this.state === 'stopped' || this.state === 'failed') {
            return;
        }
        this.state = state;
        if (state === 'failed') {
            this.rejectInstalled(error);
        } else if (state === 'arrived' && this.target !== null) {
            this.install(this.target.fs);
            this.bytes = null;
            this.state = 'installed';
            this.target.then();
            this.resolveInstalled();
        }
    }

    // The pack's files into the game's file system, where the game's "./img/..." paths find them.
    install(fs) {
        for (const file of this.built.files) {
            const slash = file.path.lastIndexOf('/');
            const folder = file.path.slice(0, slash);
            if (folder) {
                fs.FS_createPath('/', folder.slice(1), true, true);
            }
            fs.FS_createDataFile(folder || '/', file.path.slice(slash + 1),
                                 this.bytes.subarray(file.offset, file.offset + file.size), true,
                                 false, true);
        }
    }
}

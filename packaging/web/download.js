// One file of the game fetched whole and as built: asked again while the link fails, each time
// only for the bytes still missing where the server answers byte ranges, and checked against the
// size and CRC-32 the build wrote down.
//
//   fetching ──link fails──▶ waiting ──pause over──▶ fetching ──whole, as built──▶ arrived
//       └────────wrong file, or the link failed too long────────▶ failed

// A link that fails (no answer, a connection cut, a server busy for a moment) is asked again after
// a growing pause, for a minute at least after the last byte came. A file that comes whole but
// not as built is never asked again: that is the host's doing, not the link's.
const kPausesMs = [1000, 2000, 4000, 8000];  // then the last one again and again
const kTryForMs = 60000;
const kSilentMs = 10000;  // a try that brings no byte for this long is given up
const kBusyStatuses = [408, 429, 500, 502, 503, 504];  // a host busy for a moment
// Tests shorten all of these, so that a link that never comes back is given up in seconds.
const linkTime = window.marumichiLinkTimeScale || 1;

export class WrongFile extends Error {}

let crcTable = null;

// The CRC-32 of bytes, going on from the running value of the bytes before them (0 at first).
export function crc32(bytes, running = 0) {
    if (crcTable === null) {
        crcTable = new Uint32Array(256);
        for (let n = 0; n < 256; ++n) {
            let c = n;
            for (let k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
            }
            crcTable[n] = c >>> 0;
        }
    }
    let crc = running ^ 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; ++i) {
        crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    }
    return (crc ^ 0xFFFFFFFF) >>> 0;
}

// Throws unless the response brings the bytes from `from` on (206) or the whole file: a host busy
// for a moment is a failing link, anything else a wrong file.
function checkAnswer(response, built, from) {
    if (response.status === 206) {
        const range = /^bytes (\d+)-/.exec(response.headers.get('Content-Range') || '');
        if (!range || Number(range[1]) !== from) {
            throw new WrongFile(`${built.file}: a part from byte ${range && range[1]} where ${
                from} was asked`);
        }
    } else if (kBusyStatuses.includes(response.status)) {
        throw new Error(`${response.status} ${response.statusText}`);
    } else if (!response.ok) {
        throw new WrongFile(`${built.file}: ${response.status} ${response.statusText}`);
    } else if (/^text\/html/.test(response.headers.get('Content-Type'))) {
        throw new WrongFile(`${built.file}: a page in its place`);
    }
}

export class Download {
    // built: {file, size, crc32}; url: where it is asked for; onChange() hears every step and
    // byte; stream (a ReadableStream's controller), when given, gets the bytes of the first try as
    // they come, and is closed once they are the file as built, or errors as soon as they are not.
    constructor(built, url, onChange, stream = null) {
        this.built = built;
        this.url = url;
        this.onChange = onChange;
        this.stream = stream;
        this.state = 'fetching';
        this.count = 0;  // the bytes in so far
        this.sum = 0;    // their CRC-32
        this.parts = [];
        this.pauses = 0;
        this.failingSince = 0;
        // The file's bytes, whole and as built.
        this.done = new Promise((resolve, reject) => {
            this.resolve = resolve;
            this.reject = reject;
        });
        this.attempt();
    }

    get size() { return this.built.size; }

    get retrying() { return this.state === 'waiting'; }

    move(state) {
        this.state = state;
        this.onChange();
    }

    feed(how, value) {
        try {
            if (this.stream) {
                this.stream[how](value);
            }
        } catch (e) {
            this.stream = null;  // the reader has gone: a compiler that found a fault
        }
    }

    attempt() {
        this.move('fetching');
        const tried = new Try(this);
        tried.run().then(() => this.arrive(), (e) => this.fail(e, tried.brought));
    }

    take(bytes) {
        if (this.count + bytes.length > this.built.size) {
            throw new WrongFile(`${this.built.file}: more than the ${this.built.size} bytes built`);
        }
        this.parts.push(bytes);
        this.count += bytes.length;
        this.sum = crc32(bytes, this.sum);
        this.feed('enqueue', bytes);
        this.onChange();
    }

    restart() {
        this.parts = [];
        this.count = 0;
        this.sum = 0;
    }

    // Throws, saying how, unless the bytes in are the file as it was built.
    check() {
        const built = this.built;
        if (this.count !== built.size) {
            throw new WrongFile(`${built.file}: ${this.count} bytes where ${built.size} were built`);
        }
        const hex = this.sum.toString(16).padStart(8, '0');
        if (hex !== built.crc32) {
            throw new WrongFile(`${built.file}: CRC-32 ${hex} where ${built.crc32} was built`);
        }
    }

    arrive() {
        try {
            this.check();
        } catch (e) {
            this.fail(e, false);
            return;
        }
        this.feed('close');
        const bytes = new Uint8Array(this.count);
        let at = 0;
        for (const part of this.parts) {
            bytes.set(part, at);
            at += part.length;
        }
        this.parts = [];
        this.move('arrived');
        this.resolve(bytes);
    }

    fail(e, brought) {
        this.feed('error', e);
        this.stream = null;
        const now = Date.now();
        if (brought || this.failingSince === 0) {
            this.failingSince = now;
            this.pauses = 0;
        }
        const wrong = e instanceof WrongFile;
        if (wrong || now - this.failingSince >= kTryForMs * linkTime) {
            this.move('failed');
            this.reject(wrong ? e : new Error(`${this.built.file}: the link failed for ${
                (now - this.failingSince) / 1000} s: ${e.message}`));
            return;
        }
        const pause = kPausesMs[Math.min(this.pauses++, kPausesMs.length - 1)] * linkTime;
        console.warn(`${document.title}: ${this.built.file}: ${e.message} with ${this.count} of ${
            this.built.size} bytes in; asked again in ${pause / 1000} s`);
        this.move('waiting');
        setTimeout(() => this.attempt(), pause);
    }
}

// One try at the download's bytes from its count on, or at all of them where the server does not
// answer with a part. Its run() resolves once the body has ended as the server meant it to; it
// rejects with a wrong file, or with whatever cut the link short.
class Try {
    constructor(download) {
        this.download = download;
        this.from = download.count;
        this.abort = new AbortController();
        this.over = false;
        this.brought = false;
        this.silence = 0;
    }

    run() {
        return new Promise((resolve, reject) => {
            this.resolve = resolve;
            this.reject = reject;
            this.heard();
            const init = {signal: this.abort.signal};
            if (this.from > 0) {
                init.headers = {Range: `bytes=${this.from}-`};
            }
            fetch(this.download.url, init)
                .then((response) => this.read(response))
                .catch((e) => this.end(e || new Error('failed')));
        });
    }

    end(error) {
        if (this.over) {
            return;
        }
        this.over = true;
        clearTimeout(this.silence);
        if (error) {
            this.abort.abort();
            this.reject(error);
        } else {
            this.resolve();
        }
    }

    heard() {
        clearTimeout(this.silence);
        const ms = kSilentMs * linkTime;
        this.silence = setTimeout(() => this.end(new Error(`no byte for ${ms / 1000} s`)), ms);
    }

    async read(response) {
        if (this.over) {
            return;
        }
        this.heard();
        const download = this.download;
        checkAnswer(response, download.built, this.from);
        if (response.status !== 206) {
            download.restart();
        }
        // A body the server gave a length for is cut short by the browser's own check, as an
        // error: one that ends without error is the whole of what the server sends.
        const told = response.headers.has('Content-Length');
        const reader = response.body.getReader();
        for (;;) {
            const part = await reader.read();
            if (this.over) {
                reader.cancel().catch(() => {});
                return;
            }
            if (part.done) {
                break;
            }
            this.heard();
            this.brought = true;
            download.take(part.value);
        }
        if (download.count < download.built.size && !told) {
            throw new Error(`cut short at ${download.count} bytes`);
        }
        this.end();
    }
}

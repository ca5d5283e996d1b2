// A static server for the web benchmarks that sends what a common web host would: gzip for text,
// scripts and WebAssembly, the packs and pictures as they are (already compressed), and ETag and
// Last-Modified validators so a revalidation costs a 304. Python's http.server compresses nothing,
// which would make the download look larger than a player's.
//
// A request for one range of bytes of a file sent as it is gets those bytes (206); compressed ones
// are sent whole, as nginx does.
//
// As a module: start(site, onSent, cut) serves on 127.0.0.1 and resolves to {url, close};
// onSent(path, status, encoding, bodyBytes) hears of every response; cut(path), when it answers
// true, has the response's connection cut half way through its body, as a poor link does.
// Alone: node gzip_server.js SITE_DIR prints the address and serves until stopped.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain; charset=utf-8',
    '.png': 'image/png',
    '.data': 'application/octet-stream',
};
// As nginx's gzip_types or a CDN's defaults would have them.
const COMPRESSED = new Set([
    'text/html',
    'text/javascript',
    'text/css',
    'application/json',
    'application/manifest+json',
    'application/wasm',
    'text/plain',
]);

function typeOf(file) { return TYPES[path.extname(file)] || 'application/octet-stream'; }

function compressible(file) { return COMPRESSED.has(typeOf(file).split(';')[0]); }

// Every file read and compressed up front (level 6, zlib's and most servers' default), so no
// request waits on it.
function readSite(site) {
    const files = new Map();
    for (const name of fs.readdirSync(site)) {
        const file = path.join(site, name);
        const stat = fs.statSync(file);
        if (!stat.isFile()) {
            continue;
        }
        const raw = fs.readFileSync(file);
        const tag = `${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}`;
        files.set('/' + name, {
            raw,
            gzip: compressible(file) ? zlib.gzipSync(raw, {level: 6}) : null,
            type: typeOf(file),
            tag,
            modified: stat.mtime.toUTCString(),
        });
    }
    return files;
}

function start(site, onSent = () => {}, cut = () => false) {
    const files = readSite(path.resolve(site));
    const server = http.createServer((request, response) => {
        let name = new URL(request.url, 'http://127.0.0.1').pathname;
        if (name.endsWith('/')) {
            name += 'index.html';
        }
        const file = files.get(name);
        if (!file || (request.method !== 'GET' && request.method !== 'HEAD')) {
            response.writeHead(404, {'Content-Type': 'text/plain'});
            response.end('not found\n');
            onSent(name, 404, '', 10);
            return;
        }
        const gzip =
            file.gzip !== null && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
        const etag = `"${file.tag}${gzip ? '-gz' : ''}"`;
        const headers = {
            'Content-Type': file.type,
            'ETag': etag,
            'Last-Modified': file.modified,
            'Vary': 'Accept-Encoding',
        };
        if (request.headers['if-none-match'] === etag) {
            response.writeHead(304, headers);
            response.end();
            onSent(name, 304, '', 0);
            return;
        }
        let body = gzip ? file.gzip : file.raw;
        let status = 200;
        if (gzip) {
            headers['Content-Encoding'] = 'gzip';
        } else {
            headers['Accept-Ranges'] = 'bytes';
            // One range, from a known start; If-Range names the copy the range belongs to.
            const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range || '');
            const copy = request.headers['if-range'];
            if (range && Number(range[1]) < body.length &&
                (copy === undefined || copy === etag || copy === file.modified)) {
                const from = Number(range[1]);
                const to = Math.min(range[2] === '' ? Infinity : Number(range[2]), body.length - 1);
                status = 206;
                headers['Content-Range'] = `bytes ${from}-${to}/${body.length}`;
                body = body.subarray(from, to + 1);
            }
        }
        headers['Content-Length'] = body.length;
        response.writeHead(status, headers);
        if (request.method === 'HEAD') {
            response.end();
            onSent(name, status, gzip ? 'gzip' : '', 0);
            return;
        }
        if (cut(name)) {
            const half = body.subarray(0, body.length >> 1);
            response.write(half, () => request.socket.destroy());
            onSent(name, status, gzip ? 'gzip' : '', half.length);
            return;
        }
        response.end(body);
        onSent(name, status, gzip ? 'gzip' : '', body.length);
    });
    const close = () => new Promise((done) => {
        server.closeAllConnections();
        server.close(done);
    });
    return new Promise((resolve, reject) => {
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            resolve({url: `http://127.0.0.1:${server.address().port}/`, close});
        });
    });
}

module.exports = {
    start,
    compressible,
};

if (require.main === module) {
    start(process.argv[2] || '.').then((s) => console.log(`serving on ${s.url}`));
}

// The game's code: marumichi.wasm compiled while it arrives, and marumichi.js run once it is known
// whole and as built, by the browser's own check of the build's hash (Subresource Integrity), so
// a host's strict policy that runs only its own scripts runs it.
import {Download} from './download.js?v=@BUILD@';

// {download, compiled}: on the first try the code is compiled as it comes; the stream is closed
// only once the bytes are checked, so a file cut short or of another build is said as such, not
// as whatever compiling it makes of it. Code asked for again is compiled once it is whole.
export function fetchWasm(built, url, onChange) {
    let stream = null;
    const streaming = typeof WebAssembly.compileStreaming === 'function';
    const body = streaming ? new ReadableStream({start: (c) => { stream = c; }}) : null;
    const download = new Download(built, url, onChange, stream);
    // Named as WebAssembly whatever type the server gave it.
    const compiled =
        (streaming ? WebAssembly.compileStreaming(new Response(
                         body, {headers: {'Content-Type': 'application/wasm'}})) :
                     Promise.reject(null))
            .catch(() => download.done.then((bytes) => WebAssembly.compile(bytes)));
    return {download, compiled};
}

// Runs the script at url once download has it whole; integrity is its hash as built.
export function runScript(download, url, integrity) {
    return download.done.then(() => new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = url;
        script.integrity = integrity;
        script.addEventListener('load', resolve);
        script.addEventListener('error', () => reject(new Error(`${url} did not run`)));
        document.body.appendChild(script);
    }));
}

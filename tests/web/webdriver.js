// Just enough of a W3C WebDriver client to drive WebKitGTK's MiniBrowser through Debian's
// WebKitWebDriver: a session, addresses, scripts, keys, clicks and element pictures.
'use strict';

const {spawn} = require('child_process');
const net = require('net');

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const {port} = server.address();
            server.close(() => resolve(port));
        });
    });
}

// Starts the driver on a free port and opens a session of the browser it drives; capabilities
// as the driver takes them. {call(method, path, body), quit()}: paths are the session's own.
async function startSession(driver, capabilities) {
    const port = await freePort();
    const child = spawn(driver, [`--port=${port}`], {stdio: ['ignore', 'ignore', 'pipe']});
    let said = '';
    child.stderr.on('data', (chunk) => {
        said = (said + chunk).slice(-4000);
    });
    const base = `http://127.0.0.1:${port}`;

    async function request(method, path, body) {
        const response = await fetch(base + path, {
            method,
            headers: {'Content-Type': 'application/json'},
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const answer = await response.json();
        if (!response.ok) {
            const error = answer.value || {};
            throw new Error(`${method} ${path}: ${error.error}: ${error.message}`);
        }
        return answer.value;
    }

    let session = null;
    for (let tries = 0; session === null; ++tries) {
        try {
            session =
                await request('POST', '/session', {capabilities: {alwaysMatch: capabilities}});
        } catch (e) {
            // The driver takes a moment to listen.
            if (tries >= 50 || child.exitCode !== null || !/fetch failed/.test(e.message)) {
                child.kill();
                throw new Error(`${driver} gave no session: ${e.message}\n${said}`);
            }
            await new Promise((resolve) => setTimeout(resolve, 200));
        }
    }
    const prefix = `/session/${session.sessionId}`;
    return {
        capabilities: session.capabilities,
        call: (method, path, body) => request(method, prefix + path, body),
        quit: async () => {
            await request('DELETE', prefix).catch(() => {});
            child.kill();
        },
    };
}

module.exports = {
    startSession,
    ELEMENT
};

# shellcheck shell=bash
# Sourced by the web scripts: what Debian's emscripten needs to run here.
# Its JavaScript tools load Debian's node modules (acorn and others), which a node from another
# package does not search by itself.
for folder in /usr/share/nodejs /usr/lib/nodejs; do
    if [ -d "$folder/acorn" ]; then
        export NODE_PATH=$folder${NODE_PATH:+:$NODE_PATH}
        break
    fi
done
# Debian's emscripten runs on Debian's python: a python3 found earlier in PATH (a version
# manager's shim) costs every emcc run a fraction of a second, and a configure step runs
# hundreds of them.
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
    export EMSDK_PYTHON=/usr/bin/python3
fi

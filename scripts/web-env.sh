# Sourced by the web scripts: what Debian's emscripten needs to run here.
# Its JavaScript tools load Debian's node modules (acorn and others), which a node from another
# package does not search by itself.
for folder in /usr/share/nodejs /usr/lib/nodejs; do
    if [ -d "$folder/acorn" ]; then
        export NODE_PATH=$folder${NODE_PATH:+:$NODE_PATH}
        break
    fi
done

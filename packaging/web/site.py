#!/usr/bin/env python3
"""Finishes the page in SITE from the templates beside this script: index.html with the list of
the game's files (which the page loads and checks), the page's modules with the build's name in
their imports, the service worker that keeps them for offline play, and the web app manifest. Every file's address carries the build's name, a hash of
all the files, so a new release is never mixed with a cached old one.

Usage: site.py SITE VERSION CAPTION
SITE holds the page's other files and packs.json (from marumichi-web-pack), which goes into
index.html."""
import hashlib
import json
import pathlib
import sys
import zlib

# Written here, from the templates.
MADE = ('index.html', 'sw.js', 'manifest.webmanifest')


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: site.py SITE VERSION CAPTION')
    site = pathlib.Path(sys.argv[1])
    version, caption = sys.argv[2], sys.argv[3]
    templates = pathlib.Path(__file__).resolve().parent
    packs_file = site / 'packs.json'
    packs = json.loads(packs_file.read_text())
    packs_file.unlink()

    served = sorted(p.name for p in site.iterdir() if p.is_file() and p.name not in MADE)
    digest = hashlib.sha256()
    for name in served + ['manifest.webmanifest.in', 'index.html', 'sw.js']:
        data = (site / name if name in served else templates / name).read_bytes()
        digest.update(name.encode() + b'\0' + len(data).to_bytes(8, 'big') + data)
    digest.update(json.dumps(packs, sort_keys=True).encode())
    build = digest.hexdigest()[:16]

    def fill(text):
        return (text.replace('@VERSION@', version).replace('@CAPTION@', caption)
                .replace('@BUILD@', build))

    def checked(name):
        data = (site / name).read_bytes()
        return {'file': name, 'size': len(data), 'crc32': f'{zlib.crc32(data):08x}'}

    # The page's own modules name each other with the build's name too (the game's code is left
    # as compiled).
    for name in served:
        if name.endswith('.js') and name != 'marumichi.js':
            (site / name).write_text(fill((site / name).read_text()))

    files = {'code': checked('marumichi.js'), 'wasm': checked('marumichi.wasm'), 'packs': packs}
    index = fill((templates / 'index.html').read_text())
    index = index.replace('@FILES@', json.dumps(files, separators=(',', ':')))
    (site / 'index.html').write_text(index)
    (site / 'manifest.webmanifest').write_text(fill((templates / 'manifest.webmanifest.in').read_text()))
    kept = ['./'] + [f'{name}?v={build}' for name in served + ['manifest.webmanifest']]
    worker = fill((templates / 'sw.js').read_text()).replace('@FILES@', json.dumps(kept, indent=4))
    (site / 'sw.js').write_text(worker)
    print(build)


if __name__ == '__main__':
    main()

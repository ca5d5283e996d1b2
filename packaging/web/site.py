#!/usr/bin/env python3
"""Finishes the page in SITE from the templates beside this script: index.html with the list of
the game's files (which the page loads and checks), the page's modules, the service worker that
keeps them for offline play, and the web app manifest. Every file's address carries the build's
name, a hash of all the files, so a new release is never mixed with a cached old one; every
script the page runs carries its hash for the browser's check (Subresource Integrity), so a host
may allow only its own scripts.

Usage: site.py SITE VERSION CAPTION
SITE holds the page's other files and packs.json (from marumichi-web-pack), which goes into
index.html."""
import base64
import hashlib
import json
import pathlib
import sys
import zlib

# Written here, from the templates, with the page's modules (every other .js beside this script).
MADE = ('index.html', 'sw.js', 'manifest.webmanifest')
# Run by index.html itself; the other modules are preloaded, all at once, for page.js to import.
ENTRY = 'page.js'
FALLBACK = 'fallback.js'


def integrity(data):
    return 'sha384-' + base64.b64encode(hashlib.sha384(data).digest()).decode()


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: site.py SITE VERSION CAPTION')
    site = pathlib.Path(sys.argv[1])
    version, caption = sys.argv[2], sys.argv[3]
    templates = pathlib.Path(__file__).resolve().parent
    packs_file = site / 'packs.json'
    packs = json.loads(packs_file.read_text())
    packs_file.unlink()

    modules = sorted(p.name for p in templates.glob('*.js') if p.name != 'sw.js')
    served = sorted(p.name for p in site.iterdir() if p.is_file() and p.name not in MADE)
    digest = hashlib.sha256()
    for name in served + modules + ['manifest.webmanifest.in', 'index.html', 'sw.js']:
        data = (site / name if name in served else templates / name).read_bytes()
        digest.update(name.encode() + b'\0' + len(data).to_bytes(8, 'big') + data)
    digest.update(json.dumps(packs, sort_keys=True).encode())
    build = digest.hexdigest()[:16]

    def fill(text):
        return (text.replace('@VERSION@', version).replace('@CAPTION@', caption)
                .replace('@BUILD@', build))

    def checked(name):
        data = (site / name).read_bytes()
        return {'file': name, 'size': len(data), 'crc32': f'{zlib.crc32(data):08x}',
                'integrity': integrity(data)}

    hashes = {}
    for name in modules:
        data = fill((templates / name).read_text()).encode()
        (site / name).write_bytes(data)
        hashes[name] = integrity(data)
    files = {'code': checked('marumichi.js'), 'wasm': checked('marumichi.wasm'), 'packs': packs}
    # Asked for while the page is read, before its modules run: the modules it imports, and the
    # files the title needs, which the modules then fetch (the same request, so the same answer).
    preloads = [f'<link rel="modulepreload" href="{name}?v={build}" integrity="{hashes[name]}">'
                for name in modules if name not in (ENTRY, FALLBACK)]
    preloads += [f'<link rel="preload" href="{name}?v={build}" as="fetch" crossorigin>'
                 for name in ('marumichi.wasm', 'marumichi.js', packs[0]['file'])]
    index = fill((templates / 'index.html').read_text())
    index = index.replace('@PRELOADS@', '\n'.join(preloads))
    for name in (ENTRY, FALLBACK):
        index = index.replace(f'@INTEGRITY:{name}@', hashes[name])
    index = index.replace('@FILES@', json.dumps(files, separators=(',', ':')))
    (site / 'index.html').write_text(index)
    (site / 'manifest.webmanifest').write_text(fill((templates / 'manifest.webmanifest.in').read_text()))
    kept = ['./'] + [f'{name}?v={build}' for name in sorted(served + modules) + ['manifest.webmanifest']]
    worker = fill((templates / 'sw.js').read_text()).replace('@FILES@', json.dumps(kept, indent=4))
    (site / 'sw.js').write_text(worker)
    print(build)


if __name__ == '__main__':
    main()

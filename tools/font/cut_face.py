#!/usr/bin/python3
"""Cuts IPAGothic down to the characters Marumichi draws, for the Windows zip and the page.

usage: cut_face.py FACE CHARACTERS COPYRIGHT NOTE_TEMPLATE OUT_FOLDER

Writes OUT_FOLDER/marumichi-gothic.ttf, the IPA Font License Agreement v1.0 it is licensed
under, taken from COPYRIGHT (the package's Debian copyright file), and a note from NOTE_TEMPLATE
saying what the face is and where the original comes from. The same inputs give the same bytes.
"""

import os
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Marumichi Gothic"
POSTSCRIPT_NAME = "MarumichiGothic"
FACE_FILE = "marumichi-gothic.ttf"
AGREEMENT_FILE = "IPA_Font_License_Agreement_v1.0.txt"
NOTE_FILE = "marumichi-gothic.txt"
PACKAGE = "fonts-ipafont-gothic"

# Family, unique identifier, full name, PostScript name and the typographic and
# variation names: every record that names the face.
NAMING_IDS = {1, 3, 4, 6, 16, 17, 18, 20, 21, 22, 25}


def fail(message):
    print(f"cut_face.py: {message}", file=sys.stderr)
    sys.exit(1)


def cut(face_path, characters, out_path):
    options = subset.Options()
    # Whatever shapes or places the glyphs stays: their instructions and the font program,
    # the metrics, the bounding box and the maxima FreeType sizes its buffers by.
    options.hinting = True
    options.notdef_outline = True
    options.recalc_bounds = False
    options.recalc_timestamp = False
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    font = TTFont(face_path, recalcBBoxes=False, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)
    cmap = font.getBestCmap()
    missing = [c for c in sorted(set(characters)) if ord(c) not in cmap]
    if missing:
        fail(f"{face_path} has no glyph for {''.join(missing)}")
    version = font["name"].getDebugName(5) or "unknown version"
    # The agreement forbids the original's names for a derived face.
    name = font["name"]
    name.names = [record for record in name.names if record.nameID not in NAMING_IDS]
    for name_id, text in ((1, FAMILY), (3, f"{FAMILY} {version}"), (4, FAMILY),
                          (6, POSTSCRIPT_NAME)):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    font.save(out_path, reorderTables=True)


def paragraphs(copyright_path):
    with open(copyright_path, encoding="utf-8") as copyright_file:
        return [block.splitlines() for block in copyright_file.read().split("\n\n")]


def agreement(copyright_path):
    """The text of the stand-alone IPA-1 licence paragraph of a Debian copyright file."""
    for lines in paragraphs(copyright_path):
        if len(lines) > 1 and lines[0] == "License: IPA-1":
            return "\n".join("" if line == " ." else line[1:].rstrip() for line in lines[1:]) + "\n"
    fail(f"no IPA Font License Agreement in {copyright_path}")


def copyright_holder(copyright_path):
    """The Copyright field of the paragraph for the font files."""
    for lines in paragraphs(copyright_path):
        fields = dict(line.split(": ", 1) for line in lines if ": " in line and line[0] != " ")
        if fields.get("Files", "").endswith(".ttf") and "Copyright" in fields:
            return fields["Copyright"]
    fail(f"no copyright holder for the font files in {copyright_path}")


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", PACKAGE], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        fail(f"dpkg-query does not know the version of {PACKAGE}")


def main():
    if len(sys.argv) != 6:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        sys.exit(2)
    face_path, characters_path, copyright_path, template_path, out_folder = sys.argv[1:]
    with open(characters_path, encoding="utf-8") as characters_file:
        characters = "".join(sorted(set(characters_file.read())))
    if not characters:
        fail(f"{characters_path} names no character")
    # Everything read before anything is written: a failed run leaves no output looking done.
    agreement_text = agreement(copyright_path)
    with open(template_path, encoding="utf-8") as template:
        note = template.read()
    for key, value in (("@FACE_FILE@", FACE_FILE), ("@FAMILY@", FAMILY),
                       ("@AGREEMENT_FILE@", AGREEMENT_FILE), ("@PACKAGE@", PACKAGE),
                       ("@PACKAGE_VERSION@", package_version()),
                       ("@COPYRIGHT@", copyright_holder(copyright_path)),
                       ("@CHARACTERS@", characters)):
        note = note.replace(key, value)
    os.makedirs(out_folder, exist_ok=True)
    cut(face_path, characters, os.path.join(out_folder, FACE_FILE))
    with open(os.path.join(out_folder, AGREEMENT_FILE), "w", encoding="utf-8") as out:
        out.write(agreement_text)
    with open(os.path.join(out_folder, NOTE_FILE), "w", encoding="utf-8") as out:
        out.write(note)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # a missing or malformed input: one line, not a traceback
        fail(f"{type(error).__name__}: {error}")

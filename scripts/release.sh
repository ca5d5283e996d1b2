#!/usr/bin/env bash
# Makes every artefact of a release of the checked-out commit into build-release/: the source
# tarball marumichi-VERSION.tar.xz, the .deb, the Windows zip, the browser zip and SHA256SUMS
# over them. The packages are built from the tarball's own files, unpacked into
# build-release/work/, so the tarball is known to build.
# With --check, builds everything a second time into build-release-check/, under another umask,
# and compares: it names every artefact that differs and, inside an archive, which member and
# where. It exits 1 on any difference.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/lib.sh
parse_flags --check "$@"

git rev-parse -q --verify HEAD >/dev/null || { echo "release.sh: not in a git clone" >&2; exit 2; }
if ! git diff-index --quiet HEAD --; then
    echo "release.sh: uncommitted changes; a release is made from a commit" >&2
    exit 2
fi
scripts/deps.sh
install_missing unzip
if given --check && ! command -v diffoscope >/dev/null; then
    install_missing diffoscope-minimal
fi

# Every date written into an artefact is the last commit's.
# Both builds of --check from this commit, whatever is committed meanwhile.
commit=$(git rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
name=marumichi-$version

# linux FOLDER: the source tarball and the .deb into FOLDER.
linux() {
    local folder=$1 source=$1/work/$name
    rm -rf "$folder"
    mkdir -p "$folder/work"
    # git archive dates every entry with the commit and gives modes by its own umask, not ours.
    git -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" |
        xz -9 -T1 >"$folder/$name.tar.xz"
    tar -xJf "$folder/$name.tar.xz" -C "$folder/work"
    (cd "$source" && scripts/package.sh)
    cp "$source/build-package/$deb" "$folder/"
    say "made the .deb in $folder"
}

# others FOLDER: the Windows and browser zips into FOLDER (after linux), and SHA256SUMS.
others() {
    local folder=$1 source=$1/work/$name
    (cd "$source" && scripts/windows.sh)
    cp "$source/build-windows/$name-windows-x64.zip" "$folder/"
    (cd "$source" && scripts/web.sh)
    cp "$source/build-web/$name-web.zip" "$folder/"
    (cd "$folder" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
        xargs sha256sum >SHA256SUMS)
}

# artefacts FOLDER: the artefacts' names, one a line.
artefacts() {
    find "$1" -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort
}

# unpacked FILE: a built artefact's bytes with its archives opened, for searching (the source
# tarball holds only what git holds).
unpacked() {
    case $1 in
        *.deb) dpkg-deb --ctrl-tarfile "$1" && dpkg-deb --fsys-tarfile "$1" ;;
        *.zip) unzip -p "$1" ;;
    esac
}

# list FOLDER: its artefacts with their sizes.
list() {
    local f size
    while IFS= read -r f; do
        size=$(stat -c %s "$1/$f")
        printf '  %-42s %10d bytes %8d KiB\n' "$f" "$size" $(((size + 1023) / 1024))
    done < <(artefacts "$1")
}

# written FOLDER PATH...: names each artefact of FOLDER that holds one of the paths.
written() {
    local folder=$1 f path
    shift
    while IFS= read -r f; do
        for path in "$@"; do
            [ ${#path} -gt 1 ] || continue
            if unpacked "$folder/$f" | grep -qaF "$path"; then
                echo "PATH:    $f holds $path"
                problems=$((problems + 1))
            fi
        done
    done < <(artefacts "$folder")
}

# compare NAME...: says whether each artefact is the same in both builds, and where not.
compare() {
    local f
    for f in "$@"; do
        if [ ! -f "$out/$f" ] || [ ! -f "$again/$f" ]; then
            echo "DIFFERS: $f is made by one build only"
            problems=$((problems + 1))
        elif cmp -s "$out/$f" "$again/$f"; then
            echo "same:    $f"
        else
            echo "DIFFERS: $f"
            problems=$((problems + 1))
            diffoscope --no-progress --text - --max-report-size 400000 "$out/$f" "$again/$f" |
                head -n 400 || true
        fi
    done
}

problems=0
out=$root/build-release
again=$root/build-release-check
deb=marumichi_${version}_$(dpkg --print-architecture).deb
# The .debs first, compared at once: Windows libraries that another clone is still building get
# that long to finish.
(umask 022 && linux "$out")
if given --check; then
    (umask 077 && linux "$again")
    compare "$name.tar.xz" "$deb"
fi
(umask 022 && others "$out")
say "made $out:"
list "$out"
if ! given --check; then
    written "$out" "$out/work" "$HOME/"
    exit $((problems > 0))
fi

(umask 077 && others "$again")
say "made $again"
written "$out" "$out/work" "$again/work" "$HOME/"
written "$again" "$out/work" "$again/work" "$HOME/"
mapfile -t rest < <({ artefacts "$out" && artefacts "$again"; } | LC_ALL=C sort -u |
    grep -vxF -e "$name.tar.xz" -e "$deb")
compare "${rest[@]}"
if [ $problems -ne 0 ]; then
    say "the two builds differ or hold build paths ($problems problems)"
    exit 1
fi
say "the two builds are the same, byte for byte"

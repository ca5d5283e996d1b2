# shellcheck shell=bash disable=SC2154 # the sourcing script sets patches, newer_packages, sound, video
# What the scripts that cross-build the game's libraries from Debian's own source packages share
# (scripts/windows-deps.sh, scripts/web-deps.sh). Each sources it with its argument, PREFIX, then
# defines build_package PACKAGE (builds the unpacked $work/PACKAGE into $prefix) and ends with
# build_chains, having set:
#   patches         our patches, PACKAGE-*.patch, applied after Debian's
#   newer_packages  those taken from the next Debian release, not this machine's
#   sound, video    the two chains, each in build order; they build at the same time
# A package already built into PREFIX (its stamp in PREFIX/.built/) is not built again.

[ $# -eq 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
prefix=$(mkdir -p "$1" && cd "$1" && pwd)
work=$prefix.work
logs=$prefix/.logs
# One folder for both systems' chains: a package builds from its newest source there.
sources=$cache/sources
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
newer_release=trixie
mkdir -p "$prefix/.built" "$logs"
# One build into PREFIX at a time: the cache is shared by every clone on the machine.
exec 9>"$prefix.lock"
flock 9

# --- Sources -----------------------------------------------------------------------------------

# Prints "URI<TAB>SIGNED-BY" for each enabled binary source of this machine that serves SUITE.
system_archives() {
    local suite=$1
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && files+=("$f"); done
    for f in "${files[@]}"; do
        sed -e 's/#.*//' "$f" | awk -v suite="$suite" '
            $1 == "deb" {
                i = 2; signed = ""
                if ($2 ~ /^\[/) {
                    for (; i <= NF; i++) {
                        if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
                        if ($i ~ /\]$/) { i++; break }
                    }
                }
                if ($(i + 1) == suite) print $i "\t" signed
            }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v suite="$suite" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no" && (" " suites " ") ~ (" " suite " "))
                    for (n = split(uris, u, " "); n > 0; n--) print u[n] "\t" signed
                types = uris = suites = signed = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "") }
            key == "types" { types = $0 } key == "uris" { uris = $0 } key == "suites" { suites = $0 }
            key == "signed-by" { signed = $0 } key == "enabled" { enabled = tolower($0) }
            END { flush() }' "$f"
    done
}

# Writes a private deb-src list for SUITE of this machine's archive (those serving the release),
# and prints the apt options that use it instead of the system's setup.
private_apt() { # SUITE
    local suite=$1
    local dir=$cache/apt-$suite
    mkdir -p "$dir/state/lists/partial" "$dir/cache/archives/partial"
    : >"$dir/sources.list"
    local uri signed
    while IFS=$'\t' read -r uri signed; do
        if [ -n "$signed" ] && [ -f "$signed" ]; then
            echo "deb-src [signed-by=$signed] $uri $suite main" >>"$dir/sources.list"
        else
            echo "deb-src $uri $suite main" >>"$dir/sources.list"
        fi
    done < <(system_archives "$release" | sort -u)
    [ -s "$dir/sources.list" ] || { echo "no Debian archive for $release in the apt sources" >&2; exit 1; }
    echo "-o Dir::Etc::SourceList=$dir/sources.list -o Dir::Etc::SourceParts=/dev/null" \
        "-o Dir::State=$dir/state -o Dir::State::status=/var/lib/dpkg/status" \
        "-o Dir::Cache=$dir/cache -o APT::Sandbox::User=root"
}

# The newest file of a source package matching a suffix pattern, e.g. "orig.tar.*".
source_file() { # PACKAGE PATTERN
    local pkg=$1 pattern=$2
    # The pattern is a glob on purpose.
    # shellcheck disable=SC2010,SC2012,SC2086
    ls -v "$sources/${pkg}"_*.$pattern 2>/dev/null | grep -v '\.asc$' | tail -n 1 || true
}

# Downloads those of the source packages of SUITE that are not downloaded whole yet into $sources.
# Missing signature or Debian files do not stop it: what is needed is checked when unpacking.
fetch_suite() { # SUITE PACKAGE...
    local suite=$1 pkg opts wanted=()
    shift
    for pkg in "$@"; do
        if [ -z "$(source_file "$pkg" "orig.tar.*")" ] || [ -z "$(source_file "$pkg" "debian.tar.*")" ]; then
            wanted+=("$pkg")
        fi
    done
    [ ${#wanted[@]} -gt 0 ] || return 0
    opts=$(private_apt "$suite")
    # shellcheck disable=SC2086
    apt-get $opts -q update >"$logs/apt-$suite.log" 2>&1
    for pkg in "${wanted[@]}"; do
        # shellcheck disable=SC2086
        (cd "$sources" && apt-get $opts -q source --download-only "$pkg/$suite") \
            >>"$logs/apt-$suite.log" 2>&1 || true
    done
}

fetch_sources() { # PACKAGE...
    local pkg current=() newer=()
    for pkg in "$@"; do
        if [[ " ${newer_packages[*]} " == *" $pkg "* ]]; then newer+=("$pkg"); else current+=("$pkg"); fi
    done
    mkdir -p "$sources"
    # The chains of both systems download here, and apt takes one user of its lists at a time.
    (
        flock 8
        fetch_suite "$release" "${current[@]}"
        fetch_suite "$newer_release" "${newer[@]}"
    ) 8>"$sources.lock"
}

# Unpacks a source package into $work/PKG the way dpkg-source does, with Debian's patches and ours.
unpack() {
    local pkg=$1
    local dir=$work/$pkg
    local orig debian comp name
    orig=$(source_file "$pkg" "orig.tar.*")
    [ -n "$orig" ] || { echo "$pkg: no upstream source downloaded (see $logs)" >&2; return 1; }
    rm -rf "$dir" && mkdir -p "$dir"
    tar xf "$orig" -C "$dir" --strip-components=1
    # Debian's patches may touch the extra upstream parts (FreeType's documentation).
    for comp in "${orig%.orig.tar.*}".orig-*.tar.*; do
        if [ ! -f "$comp" ] || [[ $comp == *.asc ]]; then continue; fi
        name=${comp##*.orig-}
        name=${name%%.tar.*}
        mkdir -p "$dir/$name" && tar xf "$comp" -C "$dir/$name" --strip-components=1
    done
    debian=$(source_file "$pkg" "debian.tar.*")
    if [ -n "$debian" ]; then
        tar xf "$debian" -C "$dir"
        if [ -f "$dir/debian/patches/series" ]; then
            sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$dir/debian/patches/series" | while read -r p opt; do
                patch -d "$dir" -s -p1 ${opt:+"$opt"} <"$dir/debian/patches/$p"
            done
        fi
    else
        echo "$pkg: Debian's part of the source is missing from the archive; upstream source as is"
    fi
    for p in "$patches/$pkg"-*.patch; do
        [ -f "$p" ] && patch -d "$dir" -s -p1 <"$p"
    done
    echo "$pkg: $(basename "$orig")${debian:+ + $(basename "$debian")}" >"$prefix/.built/$pkg.source"
    # Its licence travels with the library: Debian's copyright file, else upstream's.
    mkdir -p "$prefix/share/licenses"
    for name in debian/copyright COPYING LICENSE LICENSE.txt; do
        if [ -f "$dir/$name" ]; then
            cp "$dir/$name" "$prefix/share/licenses/$pkg.txt"
            break
        fi
    done
}

# --- Builds ------------------------------------------------------------------------------------

# Builds the packages of one chain in order, each once; the log of a failed one is shown.
chain() {
    local pkg
    for pkg in "$@"; do
        [ -f "$prefix/.built/$pkg" ] && continue
        echo "building $pkg"
        local start=$SECONDS
        # In a process of its own, so that the first failing command stops it.
        (unpack "$pkg"; build_package "$pkg") >"$logs/$pkg.log" 2>&1 &
        if ! wait $!; then
            echo "$pkg failed; the end of $logs/$pkg.log:" >&2
            tail -n 40 "$logs/$pkg.log" >&2
            return 1
        fi
        rm -rf "${work:?}/$pkg"
        touch "$prefix/.built/$pkg"
        echo "built $pkg in $((SECONDS - start)) s"
    done
}

# Builds what PREFIX lacks of the two chains, both at once: the sound libraries' configure
# scripts run while SDL2 compiles.
build_chains() {
    local pkg missing=() sound_chain video_chain status=0
    for pkg in "${sound[@]}" "${video[@]}"; do
        [ -f "$prefix/.built/$pkg" ] || missing+=("$pkg")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    mkdir -p "$work"
    fetch_sources "${missing[@]}"
    chain "${sound[@]}" &
    sound_chain=$!
    chain "${video[@]}" &
    video_chain=$!
    wait $sound_chain || status=1
    wait $video_chain || status=1
    [ $status -eq 0 ] || exit 1
    rm -rf "$work"
}

# Helpers the scripts and the shell tests share; source it, do not run it.
# shellcheck shell=bash disable=SC2034 # its variables are for the scripts that source it

# How many compilations run at once: one per core.
cores=$(nproc)

# The checkout this file belongs to.
repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The game's version, project()'s in CMakeLists.txt.
version=$(sed -n 's/^project(Marumichi VERSION \([0-9.]*\).*/\1/p' "$repository/CMakeLists.txt")

# Where the cross-built libraries and their Debian sources are kept, for every clone on the machine.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/marumichi

# A progress line, with the script's name and how long it has been running.
say() {
    echo "$(basename "$0") [$SECONDS s]: $*"
}

# Checks the script's arguments against its flags, ALLOWED (e.g. "--test --serve"), for given
# to answer; anything else ends the script with a usage line and exit 2.
parse_flags() { # ALLOWED ARGUMENT...
    local allowed=$1 argument flag known
    shift
    flags_given=" "
    for argument in "$@"; do
        known=0
        for flag in $allowed; do [ "$argument" = "$flag" ] && known=1; done
        if [ $known -eq 0 ]; then
            echo "usage: $0 [${allowed// / | }]" >&2
            exit 2
        fi
        flags_given+="$argument "
    done
}

# True when the script was given FLAG (see parse_flags).
given() { # FLAG
    [[ $flags_given == *" $1 "* ]]
}

# Prints the cache folder of a chain of cross-built libraries, $cache/NAME-deps-KEY, where KEY
# hashes the files that make the chain (those named and those below the folders named, relative
# to the repository) and the first line of COMPILER's --version.
chain_prefix() { # NAME COMPILER PATH...
    local name=$1 compiler=$2 key
    shift 2
    key=$({
        (cd "$repository" && find "$@" -type f 2>/dev/null | LC_ALL=C sort |
            xargs -r -d '\n' sha256sum) || true
        "$compiler" --version | sed -n 1p
    } | sha256sum | cut -c1-16) || return 1
    echo "$cache/$name-deps-$key"
}

# Installs those of the given Debian packages that are missing, as root or through sudo.
install_missing() {
    local missing=() p sudo=""
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Runs COMMAND every tenth of a second until it succeeds; false when it has not within SECONDS.
wait_until() { # SECONDS COMMAND...
    local tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# True once process PID has ended (or never was).
ended() { # PID
    ! kill -0 "$1" 2>/dev/null
}

# Starts an Xvfb display of its own in the background, Xvfb choosing a free number, and exports
# DISPLAY once it is ready; xvfb_pid is its process. False when it does not start within 10 s.
# FOLDER receives its log and the number; any further arguments go to Xvfb.
start_xvfb() { # FOLDER [XVFB-ARGUMENT...]
    local folder=$1
    shift
    rm -f "$folder/display"
    Xvfb -displayfd 3 -screen 0 800x800x24 -nolisten tcp "$@" 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    xvfb_pid=$!
    wait_until 10 test -s "$folder/display" || return 1
    DISPLAY=:$(head -n 1 "$folder/display")
    export DISPLAY
}

# Prints the id of the first visible window named NAME (an extended regular expression) once
# there is one; prints nothing and is false when none appears within SECONDS.
wait_for_window() { # NAME SECONDS
    local id
    id=$(timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}

# The same for a message box of SDL's, which names itself in a way xdotool's search does not read:
# prints the id of a window captioned exactly CAPTION within SECONDS, else nothing and false.
wait_for_box() { # CAPTION SECONDS
    wait_until "$2" box_captioned "$1"
}

# Prints the id of a window captioned exactly CAPTION; false when there is none.
box_captioned() { # CAPTION
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" '$2 == name { print $1; exit }')
    [ -n "$id" ] && echo "$id"
}

# Zips FOLDER/NAME into FOLDER/NAME.zip as the same bytes from every build: modes whatever the
# umask (programs named by the patterns after NAME stay executable), every entry dated
# SOURCE_DATE_EPOCH, entries in name order, and zip's DOS times (local time) read in UTC.
pack_zip() { # FOLDER NAME [EXECUTABLE-PATTERN...]
    local folder=$1 name=$2 pattern
    shift 2
    find "$folder/$name" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    for pattern in "$@"; do
        find "$folder/$name" -type f -name "$pattern" -exec chmod 755 {} +
    done
    find "$folder/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    rm -f "$folder/$name.zip"
    (cd "$folder" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -9 -X -@ "$name.zip")
}

# Packs ZIP a second time, by COMMAND under another umask, and fails unless it is the same bytes.
# WHAT names the zip in the message.
pack_twice() { # WHAT ZIP COMMAND...
    local what=$1 zip=$2 before
    shift 2
    before=$(dirname "$zip")/packed-before.zip
    cp "$zip" "$before"
    (umask 077 && "$@" >/dev/null)
    cmp "$before" "$zip" || {
        echo "$(basename "$0"): two packs of the $what differ (scripts/release.sh --check says where)" >&2
        return 1
    }
}

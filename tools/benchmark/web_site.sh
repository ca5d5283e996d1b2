# Sourced by the web benchmarks: takes the site folder from the first argument (build-web/site by
# default), checks that it and Chromium are there, installs the suite's node packages and prints
# the machine's load, which the figures depend on.
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
site=${1:-$repo/build-web/site}
[ -f "$site/index.html" ] || { echo "no site at $site (scripts/web.sh builds it)" >&2; exit 2; }
[ -x /usr/bin/chromium ] || { echo "needs /usr/bin/chromium (tests/web/run.sh installs it)" >&2; exit 2; }
site=$(cd "$site" && pwd)
(cd "$repo/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

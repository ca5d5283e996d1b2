#!/usr/bin/env bash
# Prints packaging/changelog, the one list of changes, as the plain text the zips' README.txt
# ends with: each version with its date, then its changes as "- " items.
set -euo pipefail
changelog=$(dirname "$0")/../packaging/changelog
echo "Changes"
while IFS= read -r line; do
    case $line in
        " -- "*)
            # The entry's date closes it in the changelog; here it follows the version.
            echo "$heading ($(LC_ALL=C date -u -d "${line##*>  }" +%Y-%m-%d))"
            printf '%s' "$items"
            ;;
        [a-z]*)
            version=${line#*(}
            heading=$'\n'${version%%)*}
            items=""
            ;;
        "  * "*) items+="- ${line#  \* }"$'\n' ;;
        "    "*) items+="  ${line#    }"$'\n' ;;
    esac
done <"$changelog"

#!/usr/bin/env bash
# Filters ctest's output for a person: a short progress line instead of a line per passed test
# and per started test (there are well over a thousand, padded with dots), every failure and its output in full, and
# ctest's own closing summary as it stands.
set -euo pipefail
awk '
    function progress() {
        if (total > 0) {
            printf "  %d of %d tests done\n", done, total
        }
    }
    /^ +Start +[0-9]+: / { next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
        split($1, count, "/")
        done = count[1] + 0
        total = count[2] + 0
        if ($0 ~ / Passed +[0-9.]+ sec$/) {
            if (done % 250 == 0 || done == total) {
                progress()
            }
            next
        }
        line = $0
        gsub(/ \.\.\.+/, " ", line)
        gsub(/ +/, " ", line)
        print line
        next
    }
    { print }
    { fflush() }
'

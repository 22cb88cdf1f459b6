#!/bin/bash
# Rewording every text of the check changes no row, count or verdict: the
# readers' digests with and without a mark before each text are the same,
# and the marked build does show its marks, so the texts were reworded.
set -eu
plain=$1 marked=$2
if ! diff <("$plain") <("$marked"); then
    echo "rows, counts or verdicts follow the texts' words" >&2
    exit 1
fi
unmarked=$("$marked" --texts | grep -v '‹' || true)
if [ -n "$unmarked" ]; then
    echo "texts without the mark (made outside the texts):" >&2
    echo "$unmarked" >&2
    exit 1
fi
if "$plain" --texts | grep -q '‹'; then
    echo "the plain build carries the mark" >&2
    exit 1
fi
"$plain" | grep -q '^row ' || { echo "no rows" >&2; exit 1; }

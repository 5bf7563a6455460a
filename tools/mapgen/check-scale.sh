#!/bin/bash
# Checks the map's scale: for pairs of cities, the pixel distance on the map
# (from the map's own projection) times 100/30 against the great-circle
# distance. Prints one line a pair and fails when one differs by more than
# the allowed percentage (default 3).
# Usage: tools/mapgen/check-scale.sh [max-percent]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/projection.sh"
limit=${1:-3}
# GMT leaves a history file in the current folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# name longitude latitude, in pairs
pairs="Berlin 13.40 52.52 Paris 2.35 48.86
Berlin 13.40 52.52 München 11.58 48.14
Hamburg 9.99 53.55 München 11.58 48.14
Berlin 13.40 52.52 Moskau 37.62 55.75
London -0.13 51.51 Rom 12.50 41.90
Lissabon -9.14 38.72 Moskau 37.62 55.75
Madrid -3.70 40.42 Stockholm 18.07 59.33
Reykjavík -21.94 64.15 Athen 23.73 37.98"

status=0
while read -r n1 lon1 lat1 n2 lon2 lat2; do
    read -r x1 y1 < <(echo "$lon1 $lat1" | gmt mapproject $REGION $PROJ -Fk -C)
    read -r x2 y2 < <(echo "$lon2 $lat2" | gmt mapproject $REGION $PROJ -Fk -C)
    # Great-circle distance on the mean Earth sphere (R = 6371.0 km).
    line=$(awk -v x1="$x1" -v y1="$y1" -v x2="$x2" -v y2="$y2" \
               -v a1="$lon1" -v b1="$lat1" -v a2="$lon2" -v b2="$lat2" -v n1="$n1" -v n2="$n2" -v lim="$limit" '
        function rad(d) { return d * 3.14159265358979 / 180 }
        BEGIN {
            px = sqrt(((x2 - x1) * 0.3) ^ 2 + ((y2 - y1) * 0.3) ^ 2)
            h = sin(rad(b2 - b1) / 2) ^ 2 + cos(rad(b1)) * cos(rad(b2)) * sin(rad(a2 - a1) / 2) ^ 2
            gc = 2 * 6371.0 * atan2(sqrt(h), sqrt(1 - h))
            km = px * 100 / 30
            dev = (km - gc) / gc * 100
            printf "%-10s %-10s %7.1f px  map %6.0f km  great circle %6.0f km  %+5.2f %%%s\n",
                   n1, n2, px, km, gc, dev, (dev > lim || dev < -lim) ? "  TOO FAR OFF" : ""
        }')
    echo "$line"
    [[ $line == *"TOO FAR OFF"* ]] && status=1
done <<<"$pairs"
exit $status

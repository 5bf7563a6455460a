#!/bin/bash
# Draws the map of Europe (picture resource 1): 1500 x 1500 pixels, a Lambert
# azimuthal equal-area projection centred on 15° E 53° N that covers
# ±2500 km around the centre, so that 30 pixels stand for 100 km.
#
# "Physical" here means coloured land and sea with lakes, rivers, borders and
# a graticule. There is no shaded relief: GMT's relief grids are downloads and
# cannot be had from Debian's packages.
#
# Needs (only to regenerate the picture, not to build the program):
#   apt-get install gmt gmt-gshhg-high gmt-dcw ghostscript imagemagick
# Coastlines, lakes and rivers: GSHHG (high resolution); borders: GSHHG's
# political boundaries via GMT; both LGPL-3+ (see README.md beside this file).
#
# Usage: tools/mapgen/mapgen.sh [out.jpg]    (default resources/jpg/1.jpg)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:-$here/../../resources/jpg/1.jpg}")
for tool in gmt gs convert; do
    command -v "$tool" >/dev/null || { echo "mapgen: $tool missing (see $here/README.md)" >&2; exit 1; }
done

work=$(mktemp -d)
trap '[ -n "${MAPGEN_KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"
export GMT_USERDIR="$work" GMT_TMPDIR="$work"

. "$here/projection.sh"
# The same paper in pixels (origin lower left, y up) for the scale bar.
PIXELS="-R0/1500/0/1500 -JX15c/15c"

LAND=244/234/206
SEA=190/218/240
WATERLINE=70/130/180

# Cities: longitude, latitude, justification of the name against the dot,
# name. Capitals (kind C) get a square, other cities a dot. The name is
# placed on the side the justification points away from.
cat >cities.txt <<'DATA'
-21.94 64.15 C RM Reykjavík
-6.26 53.35 C LM Dublin
-0.13 51.51 C LM London
-9.14 38.72 C LM Lissabon
-3.70 40.42 C LM Madrid
2.35 48.86 C LM Paris
4.35 50.85 C RM Brüssel
4.90 52.37 C RM Amsterdam
6.13 49.61 C LT Luxemburg
7.45 46.95 C RM Bern
13.40 52.52 C LM Berlin
12.57 55.68 C LB Kopenhagen
10.75 59.91 C CB Oslo
18.07 59.33 C LM Stockholm
24.94 60.17 C LB Helsinki
24.75 59.44 C LT Tallinn
24.11 56.95 C LM Riga
25.28 54.69 C LM Vilnius
21.01 52.23 C LM Warschau
14.42 50.09 C LM Prag
16.37 48.21 C RB Wien
17.11 48.15 C LT Bratislava
19.04 47.50 C LM Budapest
14.51 46.06 C RM Ljubljana
15.98 45.81 C LB Zagreb
12.50 41.90 C LM Rom
18.41 43.86 C RM Sarajevo
20.46 44.79 C LM Belgrad
19.26 42.44 C RM Podgorica
19.82 41.33 C RM Tirana
21.43 42.00 C LM Skopje
23.32 42.70 C LM Sofia
26.10 44.43 C LM Bukarest
28.86 47.01 C RM Chisinau
30.52 50.45 C LM Kiew
27.56 53.90 C LM Minsk
37.62 55.75 C LM Moskau
23.73 37.98 C LM Athen
32.86 39.93 C LM Ankara
14.51 35.90 C LM Valletta
33.37 35.17 C LM Nikosia
10.18 36.81 C LM Tunis
3.06 36.75 C LM Algier
-6.84 34.02 C LM Rabat
9.99 53.55 S LB Hamburg
8.80 53.08 S RM Bremen
9.73 52.37 S LM Hannover
6.96 50.94 S RM Köln
8.68 50.11 S LM Frankfurt
13.74 51.05 S LM Dresden
12.37 51.34 S LB Leipzig
11.08 49.45 S LM Nürnberg
9.18 48.78 S RM Stuttgart
11.58 48.14 S LM München
8.54 47.38 S LB Zürich
9.19 45.46 S LM Mailand
14.27 40.85 S LM Neapel
2.17 41.39 S LM Barcelona
-0.38 39.47 S RM Valencia
-5.98 37.39 S LM Sevilla
-8.61 41.15 S LM Porto
-0.58 44.84 S LM Bordeaux
4.84 45.76 S LM Lyon
5.37 43.30 S LM Marseille
-3.19 55.95 S LM Edinburgh
-2.24 53.48 S RM Manchester
5.32 60.39 S RM Bergen
10.40 63.43 S LM Trondheim
18.96 69.65 S LM Tromsø
11.97 57.71 S RM Göteborg
18.65 54.35 S RB Danzig
19.94 50.06 S LM Krakau
20.51 54.71 S LT Kaliningrad
30.32 59.94 S LM Sankt Petersburg
33.08 68.97 S LM Murmansk
30.73 46.48 S LM Odessa
36.23 49.99 S LM Charkiw
22.94 40.64 S LM Thessaloniki
28.98 41.01 S LM Istanbul
27.14 38.42 S LM Izmir
44.00 56.33 S LM Nischni Nowgorod
44.52 48.71 S RM Wolgograd
DATA

# Country names in capitals, seas in italics.
cat >countries.txt <<'DATA'
-17.6 64.9 ISLAND
-8.2 52.9 IRLAND
-1.8 52.6 GROSSBRITANNIEN
-8.1 39.7 PORTUGAL
-4.0 39.6 SPANIEN
2.3 46.6 FRANKREICH
9.6 51.0 DEUTSCHLAND
19.2 52.0 POLEN
12.2 43.2 ITALIEN
9.2 61.8 NORWEGEN
16.0 62.6 SCHWEDEN
26.0 63.4 FINNLAND
40.0 60.0 RUSSLAND
31.5 48.8 UKRAINE
28.0 53.2 BELARUS
25.0 45.6 RUMÄNIEN
25.6 43.2 BULGARIEN
22.0 39.4 GRIECHENLAND
34.0 39.0 TÜRKEI
14.2 47.6 ÖSTERREICH
15.9 49.5 TSCHECHIEN
19.4 47.0 UNGARN
20.8 44.0 SERBIEN
9.2 56.2 DÄNEMARK
2.0 32.5 ALGERIEN
-6.0 32.0 MAROKKO
15.0 30.5 LIBYEN
DATA

cat >seas.txt <<'DATA'
-13.5 47.0 Atlantischer Ozean
3.2 56.0 Nordsee
18.8 56.8 Ostsee
5.0 39.0 Mittelmeer
34.2 43.3 Schwarzes Meer
2.0 67.0 Europäisches Nordmeer
DATA

# The graticule every 10 degrees, drawn as lines so that no frame appears;
# its labels sit on the meridians along 36.5° N and on the parallels near
# the left edge (\260 is the degree sign).
awk 'BEGIN { for (lon = -60; lon <= 90; lon += 10) { print ">"; for (lat = 20; lat <= 88; lat += 0.5) print lon, lat }
             for (lat = 30; lat <= 80; lat += 10) { print ">"; for (lon = -60; lon <= 90; lon += 0.5) print lon, lat } }' >graticule.txt
cat >meridians.txt <<'DATA'
-10 36.5 10\260 W
0 36.5 0\260
10 36.5 10\260 O
20 36.5 20\260 O
30 36.5 30\260 O
40 36.5 40\260 O
DATA
cat >parallels.txt <<'DATA'
-12 40 40\260 N
-18 50 50\260 N
-25 60 60\260 N
-5 70 70\260 N
DATA

gmt begin europe png E254
gmt set PS_CHAR_ENCODING ISOLatin1+

gmt coast $REGION $PROJ -Dh -A500 -G$LAND -S$SEA -C$SEA
gmt plot graticule.txt -W0.2p,120/150/180
# Rivers (all permanent ones) and lakes, then coast and country borders.
gmt coast -Dh -A500 -Ir/0.2p,$WATERLINE -W1/0.3p,grey35 -W2/0.2p,$WATERLINE -N1/0.45p,150/70/70

gmt text meridians.txt -F+f3.2p,Helvetica,50/80/120+jCB -D0/0.03c
gmt text parallels.txt -F+f3.2p,Helvetica,50/80/120+jLB -D0.03c/0.03c

gmt text countries.txt -F+f4.2p,Helvetica,130/105/80=~0.6p,250/245/230+jCM
gmt text seas.txt -F+f4.6p,Helvetica-Oblique,40/90/150+jCM

# Cities in pixels (x right, y up from the lower left), so that each name
# can sit 4 pixels beside its own mark.
gmt mapproject cities.txt $REGION $PROJ -Fk -C |
    awk '{x = ($1 + 2500) * 0.3; y = ($2 + 2500) * 0.3; j = $4;
          dx = (j ~ /^L/) ? 5 : (j ~ /^R/) ? -5 : 0; dy = (j ~ /B$/) ? 3 : (j ~ /T$/) ? -3 : 0;
          name = $5; for (i = 6; i <= NF; i++) name = name " " $i;
          print x, y, $3 > "marks.txt"; print x + dx, y + dy, j, name > "labels.txt"}'
awk '$3=="C"' marks.txt | gmt plot $PIXELS -Ss0.07c -Gblack -W0.2p,white
awk '$3=="S"' marks.txt | gmt plot $PIXELS -Sc0.055c -Gblack
gmt text labels.txt $PIXELS -F+f3.5p,Helvetica,black=~0.6p,255/255/255+j

# Scale bar at the lower left: 150 pixels = 500 km, with a tick every 100 km.
{
    echo "> -G255/255/255@20 -W0.3p,grey50"
    echo "30 30"; echo "220 30"; echo "220 82"; echo "30 82"
} | gmt plot $PIXELS -L
for i in 0 1 2 3 4; do
    x0=$((45 + i * 30)); x1=$((x0 + 30))
    fill=$([ $((i % 2)) -eq 0 ] && echo black || echo white)
    printf '%s 45\n%s 45\n%s 51\n%s 51\n' $x0 $x1 $x1 $x0 | gmt plot $PIXELS -L -G$fill -W0.3p,black
done
for km in 0 100 200 300 400 500; do
    echo "$((45 + km * 30 / 100)) 55 $km"
done | gmt text $PIXELS -F+f3.2p,Helvetica,black+jCB
echo "45 35 Km" | gmt text $PIXELS -F+f3.2p,Helvetica,black+jLB
gmt end

size=$(gm identify -format '%wx%h' europe.png 2>/dev/null || identify -format '%wx%h' europe.png)
[ "$size" = 1501x1501 ] || { echo "mapgen: unexpected picture size $size" >&2; exit 1; }
# Ghostscript adds one row above the map and one column right of it.
convert europe.png -crop 1500x1500+0+1 +repage -strip -sampling-factor 4:2:0 -quality 88 "$out"
echo "mapgen: wrote $out"

# The map's projection, shared by mapgen.sh and check-scale.sh: Lambert
# azimuthal equal-area centred on 15° E 53° N, ±2500 km around the centre.
# 15 cm at 254 dpi is 1500 pixels for 5000 km: 0.3 pixels a kilometre.
# shellcheck shell=bash disable=SC2034
REGION=-R-2500/2500/-2500/2500+uk
PROJ=-JA15/53/15c

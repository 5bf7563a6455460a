#!/usr/bin/env bash
# Makes the @2x variants of the tool-bar and menu icons from Debian's
# tango-icon-theme (public domain), so that they are sharp at a scale of 200 %:
# the tool-bar icons (24 px) at 48 px from the theme's scalable drawings, the
# menu icons (16 px) at 32 px from the theme's own 32 px pictures. Qt finds a
# "name@2x.png" beside "name.png" by itself.
#
#   tools/icons2x/make.sh      (needs tango-icon-theme and librsvg2-bin)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/resources/icons"
tango=/usr/share/icons/Tango
while read -r name icon; do
  case "$name" in
    tb_*) rsvg-convert -w 48 -h 48 "$tango/scalable/$icon.svg" -o "$out/$name@2x.png" ;;
    *) cp "$tango/32x32/$icon.png" "$out/$name@2x.png" ;;
  esac
done <<'LIST'
tb_new actions/document-new
tb_edit apps/accessories-text-editor
tb_delete actions/edit-delete
tb_print actions/document-print
tb_save actions/document-save
tb_help apps/help-browser
tb_close actions/system-log-out
m_home actions/go-home
m_map apps/internet-web-browser
m_prefix mimetypes/x-office-address-book
m_stations apps/system-users
m_explore places/folder
m_backup devices/media-floppy
m_setup categories/preferences-system
m_help apps/help-browser
m_info status/dialog-information
m_close actions/system-log-out
map_dx actions/list-add
map_undo actions/edit-undo
map_delete actions/edit-delete
map_copy actions/edit-copy
map_print actions/document-print
map_save actions/document-save
LIST

#!/usr/bin/env bash
# Shows how the program shows an RTF document beside how LibreOffice prints it: opens FILE with
# the Rich Text entry in the real program on a private X server and saves a picture of its
# window as OUTPUT_DIR/NAME-quillon.png, and converts FILE to PDF with LibreOffice and saves its
# first page as OUTPUT_DIR/NAME-libreoffice.png, both at 96 dots per inch.
# Usage: scripts/rich-beside-libreoffice.sh FILE.rtf OUTPUT_DIR [WIDTHxHEIGHT]
# The binary is $QUILLON_BINARY, or build/release/app/quillon. Needs soffice and pdftoppm.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ -z "${QUILLON_BESIDE_ON_XVFB:-}" ]; then
  [ $# -ge 2 ] || { echo "usage: $0 FILE.rtf OUTPUT_DIR [WIDTHxHEIGHT]" >&2; exit 2; }
  QUILLON_BINARY=$(realpath "${QUILLON_BINARY:-$root/build/release/app/quillon}")
  [ -x "$QUILLON_BINARY" ] || { echo "no program at $QUILLON_BINARY" >&2; exit 1; }
  document=$(realpath "$1")
  output_dir=$(realpath -m "$2")
  mkdir -p "$output_dir"
  export QUILLON_BINARY QUILLON_BESIDE_ON_XVFB=1
  exec "$root/tests/e2e/with_xvfb.sh" -screen 0 1280x1024x24 -dpi 96 -- \
    bash "$0" "$document" "$output_dir" "${3:-816x1000}"
fi

document=$1
output_dir=$2
size=$3
name=$(basename "$document" .rtf)
source "$root/tests/e2e/lib.sh"
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_FONT_DPI
export LC_ALL=C.UTF-8
rich_text_entry=7

# LibreOffice's page, first: it takes a few seconds and needs no display.
soffice --headless --convert-to pdf --outdir "$work" "$document" >"$work/soffice.log" 2>&1 ||
  fail "LibreOffice could not convert $document: $(cat "$work/soffice.log")"
pdftoppm -png -r 96 -f 1 -l 1 -singlefile "$work/$name.pdf" "$output_dir/$name-libreoffice"

# A window manager lets the window take the size asked for.
start_window_manager
start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$document" "$rich_text_entry"
main=$(wait_window "Quillon - $document")
xdotool windowsize --sync "$main" "${size%x*}" "${size#*x}"
# The pointer and the keyboard go where no window is: no hover marks, no caret.
xdotool mousemove 1279 1023
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
previous="$work/previous.png"
current="$work/current.png"
import -window "$main" -strip "PNG24:$previous"
for _ in $(seq 40); do
  xdotool sleep 0.2
  import -window "$main" -strip "PNG24:$current"
  if cmp -s "$previous" "$current"; then
    break
  fi
  mv "$current" "$previous"
done
cp "$current" "$output_dir/$name-quillon.png"
echo "$output_dir/$name-quillon.png"
echo "$output_dir/$name-libreoffice.png"

#!/usr/bin/env bash
# Takes the README's pictures from the real program on a private X server, driving it with real
# keys and clicks only.
# Usage: scripts/screenshots.sh [OUTPUT_DIR]      (default: docs/ of this repository)
# The binary is $QUILLON_BINARY, or build/release/app/quillon, built first when missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ -z "${QUILLON_SCREENSHOTS_ON_XVFB:-}" ]; then
  output_dir=$(realpath -m "${1:-$root/docs}")
  if [ -z "${QUILLON_BINARY:-}" ]; then
    QUILLON_BINARY="$root/build/release/app/quillon"
    if [ ! -x "$QUILLON_BINARY" ]; then
      cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUILLON_WERROR=OFF >/dev/null
      cmake --build "$root/build/release" -j2 --target quillon
    fi
  fi
  QUILLON_BINARY=$(realpath "$QUILLON_BINARY")
  [ -x "$QUILLON_BINARY" ] || { echo "no program at $QUILLON_BINARY" >&2; exit 1; }
  mkdir -p "$output_dir"
  export QUILLON_BINARY QUILLON_SCREENSHOTS_ON_XVFB=1
  # A fixed screen, resolution and depth, whatever display the caller has.
  exec "$root/tests/e2e/with_xvfb.sh" -screen 0 1280x1024x24 -dpi 96 -- bash "$0" "$output_dir"
fi

output_dir=$1
source "$root/tests/e2e/lib.sh"

# Nothing of the caller's desktop may change how the windows look.
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
  QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI XDG_CURRENT_DESKTOP \
  DESKTOP_SESSION GTK_THEME XDG_DATA_HOME
export LC_ALL=C.UTF-8

# Only the fonts of Debian's fonts-dejavu-core, so fonts installed beside them change nothing.
mkdir -p "$work/fonts" "$work/fontcache"
for face in DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif \
  DejaVuSerif-Bold; do
  ln -s "/usr/share/fonts/truetype/dejavu/$face.ttf" "$work/fonts/$face.ttf"
done
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/fontcache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
EOF
export FONTCONFIG_FILE="$work/fonts.conf"

# Writes a picture of the window without dates in it, so an unchanged window gives the same file.
snapshot() {
  import -window "$1" -strip -define png:exclude-chunks=date,time "PNG24:$2"
}

# Saves the window's picture once two captures in a row agree, so the window has finished
# painting.
capture() {
  local window=$1 name=$2 previous="$work/previous.png" current="$work/current.png" attempt
  # The pointer goes where no window is: no hover marks, no tooltips.
  xdotool mousemove 1279 1023
  # With the keyboard on the root window no caret blinks.
  xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  snapshot "$window" "$previous"
  for attempt in $(seq 40); do
    xdotool sleep 0.15
    snapshot "$window" "$current"
    if cmp -s "$previous" "$current"; then
      cp "$current" "$output_dir/$name"
      echo "$output_dir/$name"
      return 0
    fi
    mv "$current" "$previous"
  done
  fail "the window for $name kept changing for $attempt captures"
}

# Saves the picture of a window with the menu it has open: the part of the screen the window
# covers, once two captures in a row agree. The menu was opened with a click while the keyboard
# was elsewhere, so no caret blinks and no item is highlighted.
capture_with_menu() {
  local window=$1 name=$2 previous="$work/previous.png" current="$work/current.png" attempt
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove 1279 1023
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
    -define png:exclude-chunks=date,time "PNG24:$previous"
  for attempt in $(seq 40); do
    xdotool sleep 0.15
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
      -define png:exclude-chunks=date,time "PNG24:$current"
    if cmp -s "$previous" "$current"; then
      cp "$current" "$output_dir/$name"
      echo "$output_dir/$name"
      return 0
    fi
    mv "$current" "$previous"
  done
  fail "the window for $name kept changing for $attempt captures"
}

# Saves the picture of the part of the screen that two windows side by side cover, once two
# captures in a row agree. The keyboard goes to the root window, so no caret blinks.
capture_pair() {
  local first=$1 second=$2 name=$3 previous="$work/previous.png" current="$work/current.png"
  local X Y WIDTH HEIGHT SCREEN WINDOW attempt left top right bottom
  eval "$(xdotool getwindowgeometry --shell "$first")"
  left=$X top=$Y right=$((X + WIDTH)) bottom=$((Y + HEIGHT))
  eval "$(xdotool getwindowgeometry --shell "$second")"
  left=$((X < left ? X : left)) top=$((Y < top ? Y : top))
  right=$((X + WIDTH > right ? X + WIDTH : right))
  bottom=$((Y + HEIGHT > bottom ? Y + HEIGHT : bottom))
  local area="$((right - left))x$((bottom - top))+$left+$top"
  xdotool mousemove 1279 1023
  xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  import -window root -crop "$area" +repage -strip -define png:exclude-chunks=date,time \
    "PNG24:$previous"
  for attempt in $(seq 40); do
    xdotool sleep 0.15
    import -window root -crop "$area" +repage -strip -define png:exclude-chunks=date,time \
      "PNG24:$current"
    if cmp -s "$previous" "$current"; then
      cp "$current" "$output_dir/$name"
      echo "$output_dir/$name"
      return 0
    fi
    mv "$current" "$previous"
  done
  fail "the windows for $name kept changing for $attempt captures"
}

click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

visible_windows() {
  xdotool search --onlyvisible --pid "$quillon_pid" 2>/dev/null | wc -l
}

wait_window_count() {
  local wanted=$1 deadline=$((SECONDS + 20))
  while [ "$(visible_windows)" -ne "$wanted" ]; do
    [ $SECONDS -lt $deadline ] || fail "expected $wanted windows of the program"
    xdotool sleep 0.05
  done
}

# Picks an item of the focused control's own menu with the keyboard's Menu key and the arrows,
# waiting for the menu to open and to close again.
choose_from_context_menu() {
  local before
  before=$(visible_windows)
  keys Menu
  wait_window_count $((before + 1))
  keys "$@" Return
  wait_window_count "$before"
}

# Where the windows' controls are, in window coordinates.
assembler_icon=(129 32)
c_icon=(129 96)
edit_menu_title=(51 9)
general_close_button=(301 92)
tasm_path_field=(132 42)
tlink_path_field=(132 74)
declare -A composer_button_x=([HTML]=24 [BODY]=72 [HEAD]=120 [TITLE]=168 [P]=288 [HR]=320 [BR]=352)
composer_button_y=34

press_composer_buttons() {
  local name
  for name in "$@"; do
    click "$composer" "${composer_button_x[$name]}" "$composer_button_y"
  done
}

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"

keys ctrl+n
chooser=$(wait_window "New")
capture "$chooser" chooser.png
click "$chooser" "${assembler_icon[@]}"
wait_window "Quillon - Untitled.asm" >/dev/null
focus "$main"
for line in "global _start" "section .text" "_start:" "    mov eax, 60" "    xor edi, edi"; do
  type_text "$line"
  keys Return
done
type_text "    syscall"
capture "$main" main-window.png

# The Edit menu, opened with a click on its title while the root window has the keyboard.
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
click "$main" "${edit_menu_title[@]}"
wait_window_count 2
capture_with_menu "$main" main-window-menu.png
# A click beside every window closes the menu and leaves the menu bar as it was; Escape would
# leave it waiting for keys.
xdotool mousemove 1279 1023 click 1
wait_window_count 1

# Tools -> Tagloom
focus "$main"
keys alt+t Return
composer=$(wait_window "Tagloom")
focus "$composer"
press_composer_buttons HTML HEAD TITLE
prompt=$(wait_window "Value")
focus "$prompt"
type_text "Quillon"
keys Return
wait_window_gone "Value"
focus "$composer"
# The editor's own menu holds End  BODY, End  HTML and End  HEAD.
choose_from_context_menu Up
press_composer_buttons BODY P HR BR
choose_from_context_menu Down
choose_from_context_menu Down Down
capture "$composer" composer.png
focus "$composer"
keys alt+F4
wait_window_gone "Tagloom"

# Edit -> Options, the last item
focus "$main"
keys alt+e Up Return
general=$(wait_window "General options")
capture "$general" general-options.png
click "$general" "${general_close_button[@]}"
wait_window_gone "General options"

# Compiler -> Options, the last item
focus "$main"
keys alt+c Up Return
compiler=$(wait_window "Compiler options")
click "$compiler" "${tasm_path_field[@]}"
type_text "/usr/local/bin/tasm"
click "$compiler" "${tlink_path_field[@]}"
type_text "/usr/local/bin/tlink"
capture "$compiler" compiler-options.png

# The tools' output window after F5 on a source with an error, from the real assembler. The paths
# show in the picture, so they are the same on every machine; the folder is taken by one run at
# a time.
pictures_folder=/tmp/quillon-screenshots
exec 9>"$pictures_folder.lock"
flock -w 120 9 || fail "another run holds $pictures_folder"
rm -rf "$pictures_folder"
mkdir -p "$pictures_folder"
cp "$root/tools/tasm" "$pictures_folder/tasm"
options_ok=(348 292)
click "$compiler" "${tasm_path_field[@]}"
keys ctrl+a
type_text "$pictures_folder/tasm"
click "$compiler" "${options_ok[@]}"
wait_window_gone "Compiler options"
focus "$main"
keys ctrl+End Return
type_text "    movv eax, 1"
keys Return
type_text "finish"
# File -> Save As, above the separator and Exit
menu_item_from_bottom "$main" f 1
answer_file_dialog "Save As" "$pictures_folder/PROG" ""
main=$(wait_window "Quillon - $pictures_folder/PROG.asm")
focus "$main"
keys F5
output=$(wait_window "Tool output")
deadline=$((SECONDS + 20))
while pgrep -f -- "$pictures_folder/PROG.asm" >/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the assembler did not end"
  xdotool sleep 0.05
done
capture "$output" output-window.png
rm -rf "$pictures_folder"
flock -u 9

# A C source, coloured as its kind: File -> New and the C icon. The output window is below the
# main window, clear of it.
focus "$main"
keys ctrl+n
chooser=$(wait_window "New")
click "$chooser" "${c_icon[@]}"
main=$(wait_window "Quillon - Untitled.c")
focus "$main"
for line in "#include <stdio.h>" "" "/* Says how many arguments it was given. */" \
  "int main(int argc, char *argv[])" "{" "    printf(\"%d arguments\\n\", argc - 1);" \
  "    return 0; // success"; do
  type_text "$line"
  keys Return
done
type_text "}"
capture "$main" coloured-source.png

# The find window beside the main window (Ctrl+F from the top, "argc", Return): the first match
# selected, the others marked, and the count. The picture is the part of the screen both cover.
# The main window goes to the screen's left edge first, so the find window has room on its right.
xdotool windowmove --sync "$main" 0 y
focus "$main"
keys ctrl+Home ctrl+f
find=$(wait_window "Find")
type_text "argc"
keys Return
capture_pair "$main" "$find" find-window.png
focus "$find"
keys Escape
wait_window_gone "Find"
# Ended from its menu, so that it has written its unsaved text before the folders go.
focus "$main"
keys alt+F4
wait_exit

# A rich document with spaced and shaded paragraphs, a centred table with a shaded bold header
# and a footnote, opened with the Rich Text entry in a program started anew.
rich_text_entry=7
start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$root/tests/data/rtf/shaded-table-and-note.rtf" "$rich_text_entry"
main=$(wait_window "Quillon - $root/tests/data/rtf/shaded-table-and-note.rtf")
capture "$main" rich-document.png
focus "$main"
keys alt+F4
wait_exit

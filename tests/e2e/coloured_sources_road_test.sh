# Each kind of source from the new-file chooser, typed into the real program and coloured: the
# window's picture holds the keyword and comment colours of its kind (and the composer's the tag
# and attribute colours of HTML), the text file none of them, and the source is saved as typed.
# With QUILLON_SHOTS_DIR set, the pictures are kept there to look at.
source "$E2E_DIR/lib.sh"

# The chooser's icons, in its client area.
declare -A icon=([text]="25 32" [asm]="129 32" [pascal]="25 96" [basic]="81 96" [c]="129 96"
  [html]="25 160")
declare -A caption=([text]="Untitled.txt" [asm]="Untitled.asm" [pascal]="Untitled.pas"
  [basic]="Untitled.bas" [c]="Untitled.c")
declare -A source=(
  [asm]="start:  mov ax, 0FFh     ; set ax
        int 21h"
  [pascal]="program Demo; { a comment }
begin writeln('Hi', 42) end."
  [basic]="10 PRINT \"Hi\": REM a comment
20 GOTO 10"
  [c]="#include <stdio.h>
/* a comment */ int main(void) { return puts(\"Hi\") + 42; }"
  [text]="int main(void) { return 0; } /* not coloured */"
)
keyword=0000A0
comment=007A00
tag=0000A0
attribute=8B008B

# Takes the window's picture and prints the colours it holds, as RRGGBB, one a line.
colours_of() {
  local window=$1 name=$2
  local picture="$work/$name.png"
  # With the keyboard on the root window no caret blinks in the picture.
  xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  xdotool mousemove 0 0 sleep 0.3
  import -window "$window" "$picture"
  [ -z "${QUILLON_SHOTS_DIR:-}" ] || cp "$picture" "$QUILLON_SHOTS_DIR/"
  convert "$picture" -format %c histogram:info:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#'
}

expect_colours() {
  local window=$1 name=$2 colour found
  shift 2
  found=$(colours_of "$window" "$name")
  for colour in "$@"; do
    grep -qx "$colour" <<<"$found" || fail "$name shows no #$colour"
  done
}

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
for kind in asm pascal basic c text; do
  focus "$main"
  keys ctrl+n
  chooser=$(wait_window "New")
  # shellcheck disable=SC2086
  click_at "$chooser" ${icon[$kind]}
  main=$(wait_window "Quillon - ${caption[$kind]}")
  focus "$main"
  type_lines "${source[$kind]}"
  if [ "$kind" = text ]; then
    found=$(colours_of "$main" "coloured-$kind")
    if grep -qx -e "$keyword" -e "$comment" <<<"$found"; then
      fail "the text file is coloured"
    fi
  else
    expect_colours "$main" "coloured-$kind" "$keyword" "$comment"
  fi
done

# The C source, saved, is the text as typed.
focus "$main"
keys ctrl+n
chooser=$(wait_window "New")
# shellcheck disable=SC2086
click_at "$chooser" ${icon[c]}
main=$(wait_window "Quillon - Untitled.c")
focus "$main"
type_lines "${source[c]}"
menu_item_from_bottom "$main" f 1
answer_file_dialog "Save As" "$work/prog" 1
wait_bytes "$work/prog.c" \
  '#include <stdio.h>\r\n/* a comment */ int main(void) { return puts("Hi") + 42; }'

# HTML goes to the composer.
focus "$main"
keys ctrl+n
chooser=$(wait_window "New")
# shellcheck disable=SC2086
click_at "$chooser" ${icon[html]}
question=$(wait_window "Confirm")
focus "$question"
keys Return
composer=$(wait_window "Tagloom")
focus "$composer"
type_text '<p class="x">Hi<!-- note --></p>'
expect_colours "$composer" coloured-html "$tag" "$attribute" "$comment"

focus "$composer"
keys alt+F4
wait_window_gone "Tagloom"
focus "$main"
keys alt+F4
wait_exit

# Helpers of the tests that drive the Windows window program under Wine (gui_wine_test.sh,
# msi_wine_test.sh), sourced after lib.sh: the locale Wine runs in, the layout of the window read
# from its pixels, and Wine's own open dialog.
# shellcheck shell=bash
# shellcheck disable=SC2034  # globals set here are read by the sourcing script

# use_wine_locale LOCALE: Wine takes its language, and so the system's messages and its dialogs'
# texts, from LANG. C.UTF-8 gives Wine's English; ru_RU.UTF-8 its Russian, which needs the locale
# generated on the host (done here once, as root or through sudo). Sets dialog_title.
use_wine_locale() {
  wine_locale=$1
  case "$wine_locale" in
    C.UTF-8) dialog_title=Open ;;
    # The host's tools keep sorting names as in C.UTF-8, by their bytes.
    ru_RU.UTF-8) dialog_title=Открыть; ensure_locale ru_RU UTF-8; export LC_COLLATE=C.UTF-8 ;;
    *) fail "no Wine locale '$wine_locale' is known to the tests" ;;
  esac
}
locale_present() { locale -a 2>/dev/null | grep -qix "$1\.utf-\?8"; }
ensure_locale() {
  locale_present "$1" && return 0
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo -n)
  echo "generating the locale $1.$2"
  timeout 300 "${as_root[@]}" localedef -i "$1" -f "$2" "$1.$2" ||
    fail "cannot generate the locale $1.$2 (localedef, package locales: scripts/install-deps windows installs it)"
  locale_present "$1" || fail "localedef made no locale $1.$2"
}

# start_wine_prefix_in FOLDER: as lib.sh's start_wine_prefix, with Wine in wine_locale from its
# first start, so the prefix's own folders and texts are made in that language. The server that
# opens the files runs without root's right to write any file (CAP_DAC_OVERRIDE), so a read-only
# file is refused as on Windows; where that right cannot be dropped, wine_read_only_enforced says so.
start_wine_prefix_in() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=$wine_locale  # no Mono or Gecko prompts
  unset LC_ALL
  mkdir -p "$WINEPREFIX"
  if [ "$(id -u)" -eq 0 ] && setpriv --bounding-set=-dac_override,-dac_read_search true 2>/dev/null; then
    setpriv --bounding-set=-dac_override,-dac_read_search "$wineserver" -p </dev/null >/dev/null 2>&1
  else
    "$wineserver" -p </dev/null >/dev/null 2>&1
  fi
  timeout 120 "$wine" wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot did not set up the prefix in $wine_locale"
  # Windows keeps Tahoma in its Fonts folder; Wine keeps its own outside the prefix.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}
# Whether Wine refuses to write a read-only file here (it cannot when its server may write any).
wine_read_only_enforced() {
  local probe="$work/read-only-probe"
  echo probe >"$probe"
  chmod a-w "$probe"
  timeout 60 "$wine" cmd /c "echo x>$(windows_path "$probe")" </dev/null >/dev/null 2>&1 || true
  local kept
  kept=$(cat "$probe")
  rm -f "$probe"
  [ "$kept" = probe ]
}
wine_server_gone() { ! "$wineserver" -k >/dev/null 2>&1; }

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The window's pixels as "x y r g b" lines.
window_pixels() {
  import -window "$main" -depth 8 txt:- 2>/dev/null | awk -F'[(),:]' 'NR > 1 { print $1, $2 + 0, $4, $5, $6 }'
}
# Rows in which a button shows at least 80 blue pixels (ImGui's dark theme: blue over near black;
# its text takes the rest), as runs "top-bottom"; then the white pixels of the heading above.
screen_layout() {
  window_pixels | awk '
    { if ($5 > 90 && $5 > $3 + 40) blue[$2]++
      if ($3 > 230 && $4 > 230 && $5 > 230) white[$2]++
      if ($2 > last) last = $2 }
    END { top = -1; first = -1
      for (y = 0; y <= last + 1; y++) {
        if (blue[y] >= 80) { if (top < 0) top = y }
        else if (top >= 0) { runs = runs " " top "-" (y - 1); if (first < 0) first = top; top = -1 } }
      heading = 0
      for (y = 0; y < first; y++) heading += white[y]
      print heading runs }'
}
painted() {
  local layout button_runs heading_pixels runs
  layout=$(screen_layout)
  read -r heading_pixels runs <<<"$layout"
  read -r -a button_runs <<<"$runs"
  [ "${#button_runs[@]}" -eq 3 ] && [ "$heading_pixels" -gt 300 ]
}
# read_layout: once painted, the buttons' runs and centres (kml_button, txt_button), and the
# status and picture bands and the lines' band under them, for lib.sh's helpers.
read_layout() {
  local heading_pixels
  read -r heading_pixels runs <<<"$(screen_layout)"
  read -r kml_run txt_run xml_run <<<"$runs"
  width=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { split($2, size, "x"); print size[1] }')
  read -r -a kml_button <<<"$(centre_of "$kml_run")"
  read -r -a txt_button <<<"$(centre_of "$txt_run")"
  status_top=$((${xml_run#*-} + 8))
  status_band="${width}x60+0+${status_top}"
  # The picture and the lines under it, at the places they have on Linux (content scale 1).
  preview_top=$((status_top + 60))
  preview_band="${width}x262+0+${preview_top}"
  contents_band="${width}x140+0+$((preview_top + 266))"
  note_band="${width}x20+0+${preview_top}"
}
centre_of() { local top=${1%-*} bottom=${1#*-}; echo "$((width / 2)) $(((top + bottom) / 2))"; }
height_of() { echo $((${1#*-} - ${1%-*} + 1)); }

# click X Y: as click_main, the status band noted first for converted_to.
click() {
  band_snapshot "$work/before.rgb"
  click_main "$1" "$2"
}

# Wine's own open dialog, titled as Wine's language names it: these take the place of the GTK
# dialog's helpers of lib.sh.
dialog_id() {
  local ids
  ids=$(xdotool search --onlyvisible --name "^$dialog_title\$" 2>/dev/null) || return 1
  [ -n "$ids" ] && echo "${ids%%$'\n'*}"
}
dialog_closed() { ! dialog_id >/dev/null; }
focus_dialog() {
  wait_for 20 dialog_id >/dev/null || fail "the file dialog titled '$dialog_title' did not open"
  dialog=$(dialog_id)
  focus_window "$dialog"
  sleep 0.3
}
# Pastes a path into the file-name box (typed Cyrillic loses letters) and confirms it.
choose_file() {
  focus_dialog
  printf '%s' "$(windows_path "$1")" | xclip -selection clipboard -i -quiet 2>/dev/null &
  clip_pid=$!
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a ctrl+v
  sleep 0.5
  xdotool key Return
  wait_for 20 dialog_closed || fail "the file dialog did not close after choosing $1"
  kill "$clip_pid" 2>/dev/null || true
  wait "$clip_pid" 2>/dev/null || true
  clip_pid=""
}
cancel_dialog() {
  focus_dialog
  xdotool key Escape
  wait_for 20 dialog_closed || fail "the file dialog did not close on Escape"
}

# The status line's red text, compared with texts drawn by ImageMagick in Tahoma (the font the
# window takes under Wine): status_ink FILE keeps the red ink of the band as white on black,
# trimmed; text_ink TEXT FILE draws TEXT so, without the alpha channel a label has (ImageMagick 7
# resizes and compares it too, which took the likeness of a right text from 0.78 to 0.44).
status_ink() {
  import -window "$main" -crop "$status_band" +repage -depth 8 "$work/band.png"
  convert "$work/band.png" -fx '(r > 0.35 && r > g + 0.2 && r > b + 0.2) ? 1 : 0' -trim +repage "$1"
}
text_ink() {
  convert -background black -fill white -font "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf" -pointsize 26 \
    label:"$1" -alpha off -threshold 40% -trim +repage "$2"
}
# similarity A B: the normalised cross-correlation of A and of B stretched to A's size (1: alike).
similarity() {
  convert "$2" -resize "$(identify -format '%wx%h' "$1")!" "$work/stretched.png"
  # compare ends with 1 for images that differ at all, and writes the measure to stderr.
  { compare -metric NCC "$1" "$work/stretched.png" null: 2>&1 || true; } | awk '{ print $1 }'
}
aspect() { identify -format '%[fx:w/h]' "$1"; }
# drawn_text_is TEXT OTHER...: the red status text looks like TEXT: its width for its height is
# TEXT's within 15 %, its likeness to TEXT at least 0.5 and 0.15 above its likeness to each OTHER
# text (measured: about 0.7 to the text, below 0.3 to the others).
drawn_text_is() {
  local text=$1 other right wrong drawn_aspect text_aspect
  shift
  status_ink "$work/drawn.png"
  text_ink "$text" "$work/text.png"
  drawn_aspect=$(aspect "$work/drawn.png")
  text_aspect=$(aspect "$work/text.png")
  right=$(similarity "$work/drawn.png" "$work/text.png")
  echo "   drawn: $(identify -format '%wx%h' "$work/drawn.png") (width/height $drawn_aspect), '$text': width/height $text_aspect, likeness $right"
  awk -v a="$drawn_aspect" -v b="$text_aspect" 'BEGIN { exit !(a > 0.85 * b && a < 1.15 * b) }' ||
    fail "the red text is $drawn_aspect times as wide as high; '$text' would be $text_aspect"
  awk -v r="$right" 'BEGIN { exit !(r >= 0.5) }' || fail "the red text is not like '$text' (likeness $right)"
  for other in "$@"; do
    text_ink "$other" "$work/other.png"
    wrong=$(similarity "$work/drawn.png" "$work/other.png")
    echo "   likeness to '$other': $wrong"
    awk -v r="$right" -v w="$wrong" 'BEGIN { exit !(r > w + 0.15) }' ||
      fail "the red text is as like '$other' ($wrong) as '$text' ($right)"
  done
}
# The text as a font without Cyrillic letters would draw it: each of them a question mark.
without_cyrillic() {
  printf '%s' "$1" | LC_ALL=C.UTF-8 sed 's/[АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя]/?/g'
}

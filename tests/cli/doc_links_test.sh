#!/usr/bin/env bash
# Every relative link and image of the given Markdown files names a file or folder that exists
# (a "#heading" part must be a heading of that file, as GitHub spells its anchors), so moving a
# document or a source file cannot leave a dead link behind. Links to web addresses are not
# followed.
#
#   doc_links_test.sh SOURCE_DIR FILE.md...   (the files named relative to SOURCE_DIR)
set -u
source_dir=$1
shift

# GitHub's anchor for a heading: lower case, punctuation other than - and _ dropped, spaces as -.
anchors_of() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^[:alnum:] _-]//g; s/ /-/g'
}

dead=0 checked=0
for doc in "$@"; do
  path=$source_dir/$doc
  [ -f "$path" ] || { echo "FAIL: no file $doc" >&2; exit 1; }
  dir=$(dirname "$path")
  # Links outside code: ``` blocks and `code spans` are taken out first.
  targets=$(awk '/^[[:space:]]*```/ { code = !code; next } !code' "$path" | sed 's/`[^`]*`//g' |
            grep -o '\]([^)[:space:]]*)' | sed 's/^](//; s/)$//')
  for target in $targets; do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    checked=$((checked + 1))
    file=${target%%#*} anchor=""
    [[ $target == *'#'* ]] && anchor=${target#*#}
    if [ -n "$file" ] && [ ! -e "$dir/$file" ]; then
      echo "$doc: dead link: $target" >&2
      dead=$((dead + 1))
      continue
    fi
    if [ -n "$anchor" ]; then
      linked=$path
      [ -n "$file" ] && linked=$dir/$file
      if ! anchors_of "$linked" | grep -qx -- "$anchor"; then
        echo "$doc: no heading for the anchor: $target" >&2
        dead=$((dead + 1))
      fi
    fi
  done
done
[ $dead = 0 ] || { echo "FAIL: $dead dead link(s)" >&2; exit 1; }
[ $checked -gt 0 ] || { echo "FAIL: no relative link found" >&2; exit 1; }
echo "PASS: $checked relative link(s) resolve"

#!/usr/bin/env bash
# Runs the shell examples of a Markdown file and compares what they print with what the file
# shows, so that the documentation cannot drift from the program.
#
#   doc_examples_test.sh QUORVELA_CLI SOURCE_DIR DOC.md [--man PAGE.h2m]
#
# An example is a line "$ COMMAND" inside a ``` block; the lines after it, up to the next "$ "
# line or the end of the block, are its output, compared byte for byte: standard output, then
# standard error (the order a terminal shows for quorvela-cli, which prints its result before
# its warnings). The examples of one file run in order, in one shell, in a scratch folder that
# holds a copy of tests/fixtures and tests/e2e/fixtures under the same names, with the built
# quorvela-cli first on PATH: an example names a fixture as it would from the repository's
# root, or makes its file with an earlier "$ " line. "$?" is the previous example's status.
# A "$ " line outside a ``` block fails the test: it would be an example nobody runs.
#
# With --man, the examples of the manual page's [EXAMPLES] section (help2man's include file)
# must each be one of the file's examples, with the same output, so the page shows only what
# this test has run.
set -u

cli=$1 source_dir=$2 doc=$3
man=""
if [ "${4:-}" = --man ]; then man=$5; fi
doc_path=$source_dir/$doc

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$cli" ] || fail "no program at $cli"
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
[ -f "$doc_path" ] || fail "no file $doc_path"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvela-doc-examples.XXXXXX") || fail "no scratch folder"
trap 'rm -rf "$scratch"' EXIT
work=$scratch/work expected=$scratch/expected actual=$scratch/actual bin=$scratch/bin
mkdir -p "$work/tests/e2e" "$expected" "$actual" "$bin"
cp -R "$source_dir/tests/fixtures" "$work/tests/fixtures"
cp -R "$source_dir/tests/e2e/fixtures" "$work/tests/e2e/fixtures"
ln -s "$cli" "$bin/quorvela-cli"

# Reads the examples: commands[i], their line numbers, and expected/i.txt.
commands=() lines=()
in_block=0 current=-1 number=0 misplaced=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  if [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
    in_block=$((1 - in_block)) current=-1
    continue
  fi
  if [ $in_block = 0 ]; then
    if [[ $line =~ ^[[:space:]]*\$\  ]]; then
      echo "$doc:$number: an example outside a \`\`\` block, which this test would not run: $line" >&2
      misplaced=$((misplaced + 1))
    fi
    continue
  fi
  if [[ $line == '$ '* ]]; then
    current=${#commands[@]}
    commands+=("${line#\$ }") lines+=("$number")
    : >"$expected/$current.txt"
  elif [ $current -ge 0 ]; then
    printf '%s\n' "$line" >>"$expected/$current.txt"
  fi
done <"$doc_path"
[ $in_block = 0 ] || fail "$doc: a \`\`\` block is not closed"
[ $misplaced = 0 ] || fail "$doc: $misplaced example(s) outside a \`\`\` block"
[ ${#commands[@]} -gt 0 ] || fail "$doc: no \"\$ \" example found"

# One script for all: each command in braces, its streams to files of its own, so that an
# example's own redirections still apply and $? carries over to the next one.
script=$scratch/examples.sh
for i in "${!commands[@]}"; do
  printf '{ %s\n} >"%s/%s.out" 2>"%s/%s.err"\n' "${commands[$i]}" "$actual" "$i" "$actual" "$i"
done >"$script"
(cd "$work" && PATH="$bin:$PATH" LC_ALL=C.UTF-8 bash "$script" </dev/null)

failed=0
for i in "${!commands[@]}"; do
  cat "$actual/$i.out" "$actual/$i.err" >"$actual/$i.txt" 2>/dev/null
  if ! cmp -s "$expected/$i.txt" "$actual/$i.txt"; then
    echo "$doc:${lines[$i]}: \$ ${commands[$i]}" >&2
    diff -u --label "shown in $doc" --label "printed" "$expected/$i.txt" "$actual/$i.txt" >&2
    failed=$((failed + 1))
  fi
done

if [ -n "$man" ]; then
  # The page's examples, between .nf and .fi after [=EXAMPLES], with troff's \- as -.
  man_examples=$(sed -n '/^\[=EXAMPLES\]/,/^\[/{/^\.nf$/,/^\.fi$/p}' "$man" | sed '/^\.nf$/d; /^\.fi$/d; s/\\-/-/g')
  [ -n "$man_examples" ] || fail "no examples in $man"
  page_command="" page_output="" page_count=0 man_failed=0
  check_page_example() {
    [ -n "$page_command" ] || return 0
    page_count=$((page_count + 1))
    for i in "${!commands[@]}"; do
      if [ "${commands[$i]}" = "$page_command" ] && [ "$(cat "$expected/$i.txt")" = "$page_output" ]; then
        return 0
      fi
    done
    echo "$man: the example \"\$ $page_command\" with its output is not one of $doc's" >&2
    man_failed=$((man_failed + 1))
  }
  while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
      check_page_example
      page_command=${line#\$ } page_output=""
    else
      page_output+=${page_output:+$'\n'}$line
    fi
  done <<<"$man_examples"
  check_page_example
  [ $man_failed = 0 ] || fail "$man: $man_failed of its $page_count example(s) are not $doc's"
  echo "$page_count example(s) of $(basename "$man") found in $doc"
fi

[ $failed = 0 ] || fail "$doc: $failed example(s) differ from what the program prints"
echo "PASS: $doc: ${#commands[@]} example(s) print what the file shows"

# shellcheck shell=bash
# shellcheck disable=SC2154 # cache is the caller's
# Sourced by scripts/test-pristine and scripts/test-debian13: helpers for the Debian roots it makes with debootstrap and
# runs commands in (as root). The caller defines die() and sets cache, the folder under which
# alone anything may be removed.

# Removes a directory under the cache, refusing while anything is mounted in it or any process
# has its root in it; --one-file-system as a second guard against a mount that appears meanwhile.
safe_remove() {
  local path=$1 real mounts procs pid link
  [ -e "$path" ] || [ -L "$path" ] || return 0
  real=$(readlink -f "$path")
  case "$real" in "$cache"/?*) ;; *) die "refusing to remove $path: not under $cache" ;; esac
  mounts=$(findmnt -rn -o TARGET | awk -v p="$real" '$0 == p || index($0, p "/") == 1' | one_line)
  [ -z "$mounts" ] || die "refusing to remove $real: still mounted there: $mounts"
  procs=""
  for pid in /proc/[0-9]*; do
    link=$(readlink "$pid/root" 2>/dev/null) || continue
    case "$link" in "$real" | "$real"/*) procs+=" ${pid#/proc/}" ;; esac
  done
  [ -z "$procs" ] || die "refusing to remove $real: processes run inside it:$procs"
  rm -rf --one-file-system -- "$real" || die "could not remove $real"
  [ ! -e "$real" ] || die "could not remove $real completely"
}

# The first URI of the host's apt entries for SUITE (deb822 .sources files, else sources.list).
host_uri() {
  local suite=$1 file uri
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    uri=$(awk -v want="$suite" '
      BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; uris = ""; suites = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^[ \t]*#/) continue
          split($i, kv, ":"); key = tolower(kv[1]); value = substr($i, length(kv[1]) + 2)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (key == "types") types = " " value " "
          else if (key == "uris") uris = value
          else if (key == "suites") suites = " " value " "
          else if (key == "enabled") enabled = tolower(value)
        }
        if (enabled != "no" && index(types, " deb ") && index(suites, " " want " ") && uris != "") {
          split(uris, u, /[ \t]+/); print u[1]; exit
        }
      }' "$file")
    if [ -n "$uri" ]; then echo "$uri"; return; fi
  done
  if [ -f /etc/apt/sources.list ]; then
    awk -v want="$suite" '$1 == "deb" { i = 2; if ($i ~ /^\[/) while ($i !~ /\]$/) i++; if ($i ~ /^\[/ || $i ~ /\]$/) i++
      if ($(i + 1) == want) { print $i; exit } }' /etc/apt/sources.list
  fi
}

# The mounts under DIR as the host's findmnt sees them, deepest first, one a line.
mounts_under() {
  findmnt -rn -o TARGET | awk -v p="$1" 'index($0, p "/") == 1 { print length($0), $0 }' | sort -rn | cut -d' ' -f2-
}
one_line() { tr '\n' ' ' | sed 's/ $//'; }

# On leaving a mount and PID namespace of the caller's own, of which this shell is process 1:
# every other process in it was started by this run; each is ended by its id (TERM, then KILL),
# then the mounts under DIR go, deepest first.
leave_namespace() {
  local dir=$1 pid signal left target
  for signal in TERM KILL; do
    left=0
    for pid in "$dir"/proc/[0-9]*; do
      pid=${pid##*/}
      [ "$pid" = 1 ] || { kill -"$signal" "$pid" 2>/dev/null && left=1; }
    done
    [ "$left" = 0 ] && break
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      left=0
      for pid in "$dir"/proc/[0-9]*; do [ "${pid##*/}" = 1 ] || left=1; done
      [ "$left" = 0 ] && break
      sleep 0.3
    done
    [ "$left" = 0 ] && break
  done
  for _ in 1 2 3 4 5; do
    left=$(mounts_under "$dir")
    [ -z "$left" ] && return 0
    while IFS= read -r target; do umount "$target" 2>/dev/null || true; done <<<"$left"
    sleep 0.2
  done
  echo "could not unmount $(mounts_under "$dir" | one_line); they go when this namespace ends" >&2
}

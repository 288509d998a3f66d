#!/usr/bin/env bash
# Sets up 32-bit Wine for the tests of the 32-bit release build, beside the
# system's 64-bit Wine and without touching it. Run as root; safe to run
# again (it only re-registers the binfmt_misc entry, which a reboot drops).
#
# This kernel cannot execute 32-bit Linux programs, so they run under
# qemu's user-mode emulation, registered for i386 ELF files by hand through
# binfmt_misc. Everything lives under one folder ($WINE32_HOME, by default
# /opt/orvanta-wine32):
#
#   apt/     a private apt source list, state and cache: the system's own
#            sources and package state stay as they are
#   qemu/    qemu-user from bookworm-backports. bookworm's 7.2 ignores the
#            map-exactly-here flag Wine relies on: each start then makes some
#            65,000 mmap calls and fails at random.
#   root/    wine32:i386 and libwine:i386 at the system wine64's version, and
#            the i386 libraries they need, unpacked (not installed: with apt,
#            wine32:i386 wants to upgrade about 100 amd64 packages). The
#            Wine loader names root/'s dynamic loader as its own, and
#            scripts/wine32.sh gives root/'s library folders to it.
#   lib/     qemu-trapno.so, built here from scripts/qemu-trapno.c with the
#            i686 cross compiler: qemu before 11.2 gives 32-bit programs -1
#            as the trap number of a fault, and Wine would take every page
#            fault for an illegal instruction.
#
# scripts/wine32.sh runs this Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

home=${WINE32_HOME:-/opt/orvanta-wine32}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
qemu_min=10.0 # the oldest qemu-user known to run Wine

fail() {
  echo "install-wine32: FAILED: $*" >&2
  exit 1
}
say() { echo "install-wine32: $*"; }

[ "$(id -u)" -eq 0 ] || fail "must run as root (binfmt_misc and $home)"

# Where the archive is, as the machine's own apt sources say: the first
# source that offers the suite. A machine set up with another mirror, or a
# proxy's address, is used as it is.
archive_of() { # SUITE
  apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
    awk -v suite="$1" '$2 == suite { print $1; exit }'
}
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "/etc/os-release names no release"
mirror=$(archive_of "$codename")
[ -n "$mirror" ] || fail "the machine's apt sources offer no $codename archive"
security=$(archive_of "$codename-security")
[ "$(dpkg --print-architecture)" = amd64 ] || fail "this set-up is for amd64 machines"
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) ||
  fail "wine64 is not installed (scripts/install-deps.sh installs it first)"
command -v i686-linux-gnu-gcc >/dev/null || fail "i686-linux-gnu-gcc is missing (package gcc-i686-linux-gnu)"

mkdir -p "$home"
exec 8>"$home/.lock" # two runs at once would share the apt state
flock 8

# Private apt: the system's archive (and its security archive) plus its
# backports, both architectures, state and cache of its own.
apt_dir=$home/apt
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::Etc::Preferences=$apt_dir/preferences" -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/state/status"
  -o "Dir::Cache=$apt_dir/cache" -o "Dir::Cache::archives=$apt_dir/cache/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "APT::Architectures::=amd64" -o "APT::Architectures::=i386"
  -o "APT::Get::List-Cleanup=false" -o "Debug::NoLocking=true"
  -o "Acquire::Languages=none"
)
papt() { apt-get -q "${apt_opts[@]}" "$@"; }

apt_ready() { [ -f "$apt_dir/updated" ]; }
if ! apt_ready; then
  say "private apt lists ($codename, -updates, -backports${security:+, -security} from $mirror)"
  mkdir -p "$apt_dir"/{sources.list.d,preferences.d,state/lists/partial,cache/archives/partial}
  : >"$apt_dir/preferences"
  : >"$apt_dir/state/status"
  {
    for suite in "$codename" "$codename-updates" "$codename-backports"; do
      echo "deb [signed-by=$keyring] $mirror $suite main"
    done
    [ -z "$security" ] || echo "deb [signed-by=$keyring] $security $codename-security main"
  } >"$apt_dir/sources.list"
  papt update >"$apt_dir/update.log" 2>&1 || { tail -20 "$apt_dir/update.log" >&2; fail "apt-get update of the private lists (see $apt_dir/update.log)"; }
  touch "$apt_dir/updated"
fi

# qemu-user from bookworm-backports, unpacked into qemu/.
qemu=$home/qemu/usr/bin/qemu-i386
qemu_ok() {
  [ -x "$qemu" ] || return 1
  local v
  v=$("$qemu" --version | sed -n 's/^qemu-i386 version \([0-9.]*\).*/\1/p')
  [ -n "$v" ] && [ "$(printf '%s\n%s\n' "$qemu_min" "$v" | sort -V | head -1)" = "$qemu_min" ]
}
if ! qemu_ok; then
  say "qemu-user from $codename-backports"
  rm -rf "$home/qemu" "$home/debs-qemu"
  mkdir -p "$home/debs-qemu"
  (cd "$home/debs-qemu" && papt -t "$codename-backports" download qemu-user:amd64) >"$home/qemu.log" 2>&1 ||
    { tail -20 "$home/qemu.log" >&2; fail "download of qemu-user from $codename-backports"; }
  for deb in "$home"/debs-qemu/*.deb; do dpkg-deb -x "$deb" "$home/qemu"; done
  rm -rf "$home/debs-qemu"
  qemu_ok || fail "qemu-user from $codename-backports: $qemu is missing or older than $qemu_min"
fi
say "$("$qemu" --version | head -1)"

# 32-bit Wine and its i386 libraries, unpacked into root/. Which packages:
# apt's own answer for installing wine32:i386 on an empty system, keeping
# the i386 ones (the rest are all-architecture or amd64 packages the
# system's 64-bit Wine already has).
root=$home/root
stamp=$root/.wine-version
if [ "$(cat "$stamp" 2>/dev/null)" != "$wine_version" ]; then
  say "wine32:i386 $wine_version and its i386 libraries (into $root)"
  plan=$(papt install -s --no-install-recommends "wine32:i386=$wine_version" "libwine:i386=$wine_version" 2>&1) ||
    { echo "$plan" | tail -20 >&2; fail "apt cannot resolve wine32:i386 $wine_version"; }
  mapfile -t wanted < <(echo "$plan" | sed -n 's/^Inst \([^ :]*\)\(:i386\)\{0,1\} (\([^ ]*\) .*\[i386\])$/\1:i386=\3/p')
  [ ${#wanted[@]} -gt 10 ] || { echo "$plan" | tail -20 >&2; fail "no i386 packages in apt's plan"; }
  rm -rf "$home/debs" "$root"
  mkdir -p "$home/debs" "$root"
  (cd "$home/debs" && papt download "${wanted[@]}") >"$home/download.log" 2>&1 ||
    { tail -20 "$home/download.log" >&2; fail "download of the ${#wanted[@]} i386 packages (see $home/download.log)"; }
  for deb in "$home"/debs/*.deb; do dpkg-deb -x "$deb" "$root" || fail "unpacking $deb"; done
  [ -x "$root/usr/lib/wine/wine" ] || fail "the 32-bit Wine loader is not in $root/usr/lib/wine"
  # Debian's 32-bit user32.dll imports zlib1.dll, which libwine:i386 lacks;
  # scripts/wine32.sh puts MinGW's into each new prefix.
  rm -rf "$home/debs"
  echo "$wine_version" >"$stamp"
  say "$(ls "$root/usr/lib/i386-linux-gnu" | wc -l) i386 library entries unpacked"
fi

# The Wine loader's dynamic loader: root/'s, named by its full path, so
# that qemu can run with its own path lookups off (QEMU_LD_PREFIX=/, in
# scripts/wine32.sh). With them on (any other prefix, and its default
# /usr/gnemul/qemu-i386 when none is given), qemu looks up every absolute
# path a program opens in that folder first, under a lock of its own that a
# fork does not release: a process forked while another thread of its
# parent was in a lookup waits on that lock for ever, before it starts what
# it was forked for (seen: about one 32-bit Wine start in 600 hung so, a
# second services.exe that never started its service).
loader=$root/usr/lib/wine/wine
interp=$root/lib/ld-linux.so.2
[ -e "$interp" ] || fail "the i386 dynamic loader is not in $root/lib"
if [ "$(patchelf --print-interpreter "$loader")" != "$interp" ]; then
  patchelf --set-interpreter "$interp" "$loader" || fail "cannot set the dynamic loader of $loader"
  say "the 32-bit Wine loader now starts with $interp"
fi

# The trap-number fix, rebuilt when its source changes. Preloaded through
# '$home/$LIB/qemu-trapno.so', so the 64-bit programs 32-bit Wine starts
# (its wineserver, /bin/sh) load an empty library of their own instead of
# complaining about the 32-bit one.
shim_src=scripts/qemu-trapno.c
shim=$home/lib/i386-linux-gnu/qemu-trapno.so
empty=$home/lib/x86_64-linux-gnu/qemu-trapno.so
if [ ! -f "$shim" ] || [ ! -f "$empty" ] || ! cmp -s "$shim_src" "$home/lib/qemu-trapno.c"; then
  say "building $shim"
  mkdir -p "$home/lib/i386-linux-gnu" "$home/lib/x86_64-linux-gnu"
  i686-linux-gnu-gcc -shared -fPIC -O2 -Wall -Wextra -Werror -o "$shim.tmp" "$shim_src" ||
    fail "compiling $shim_src for i386"
  gcc -shared -fPIC -o "$empty.tmp" -x c /dev/null || fail "building the empty $empty"
  mv "$shim.tmp" "$shim"
  mv "$empty.tmp" "$empty"
  cp "$shim_src" "$home/lib/qemu-trapno.c"
fi

# binfmt_misc: i386 ELF executables go to our qemu. Flag F opens the
# interpreter now, so it works inside other mount namespaces too. qemu's own
# magic and mask for i386 ELF executables and shared objects.
bm=/proc/sys/fs/binfmt_misc
if [ ! -e "$bm/register" ]; then
  mount -t binfmt_misc binfmt_misc "$bm" 2>/dev/null || fail "cannot mount binfmt_misc on $bm"
fi
entry=$bm/qemu-i386
if [ -e "$entry" ] && ! grep -qx "interpreter $qemu" "$entry"; then
  say "replacing the binfmt_misc entry qemu-i386 ($(sed -n 's/^interpreter //p' "$entry"))"
  echo -1 >"$entry" || fail "cannot remove the old binfmt_misc entry qemu-i386"
fi
if [ ! -e "$entry" ]; then
  # qemu's own entry, with our interpreter and flag F only.
  conf=$home/qemu/usr/share/qemu/binfmt.d/qemu-i386.conf
  [ -f "$conf" ] || fail "qemu's binfmt entry $conf is missing"
  IFS=: read -r _ _ type offset magic mask _ <"$conf"
  echo ":qemu-i386:$type:$offset:$magic:$mask:$qemu:F" >"$bm/register" ||
    fail "cannot register qemu-i386 with binfmt_misc"
  say "registered $qemu for i386 programs"
fi
grep -qx enabled "$entry" || echo 1 >"$entry"
grep -qx enabled "$bm/status" || echo 1 >"$bm/status"

# The proof: a 32-bit program of the unpacked root runs.
QEMU_LD_PREFIX=/ LD_LIBRARY_PATH=$root/lib/i386-linux-gnu:$root/usr/lib/i386-linux-gnu "$loader" --version >/dev/null 2>&1 ||
  fail "the 32-bit Wine loader does not start under $qemu"

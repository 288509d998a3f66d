#!/usr/bin/env bash
# Installs what a fresh Debian or Ubuntu machine lacks to build and test
# Orvanta, and generates the ru_RU.UTF-8 and en_US.UTF-8 locales. Safe to run again: it does
# nothing (and takes well under a second) when everything is already there.
#
# Never install wine32 through apt: this kernel cannot execute 32-bit Linux
# programs, /usr/bin/wine would then fail with "Exec format error", and apt
# wants to upgrade about 100 amd64 packages for it. 64-bit Wine runs the
# x86_64 test build; scripts/install-wine32.sh sets up a 32-bit Wine of its
# own under qemu for the i686 release build (gcc-i686-linux-gnu builds its
# small i386 helper library, patchelf points its loader at its own libraries).
set -euo pipefail

packages=(
  cmake g++ make googletest
  clang # libFuzzer and its sanitizers, for the fuzz targets
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 fonts-wine fonts-liberation
  # Reserves the addresses Windows programs need before the system's loader
  # and address randomisation can take them. Without it, about one 64-bit
  # Wine start in 8,000 ended at once with status 1 ("failed to map the
  # shared user data: c0000018", a message that WINEDEBUG=-all hides).
  wine64-preloader
  xvfb xauth xdotool imagemagick
  locales
  gcc-i686-linux-gnu libc6-dev-i386-cross libz-mingw-w64
  patchelf # points the 32-bit Wine loader at its own dynamic loader
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes its code page from the locale: ru_RU.UTF-8 gives 1251, as a
# Russian Windows has, and en_US.UTF-8 gives 1252, as an English one has; the
# tests run under both.
for wanted in ru_RU en_US; do
  locale -a 2>/dev/null | grep -qiE "^${wanted}\.utf-?8\$" && continue
  echo "install-deps: generating $wanted.UTF-8"
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i "s/^# *\($wanted.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen ||
      echo "$wanted.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen
  else
    "${sudo_cmd[@]}" locale-gen "$wanted.UTF-8"
  fi
done

"${sudo_cmd[@]}" bash "$(dirname "$0")/install-wine32.sh"

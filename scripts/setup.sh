#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian, as root). Where the
# kernel runs no 32-bit programs (or RG_WIN32_IN_VM=1), also what the emulated machine of the
# 32-bit tests needs: qemu, and Debian's kernel and busybox unpacked into build/vm/.
set -euo pipefail
cd "$(dirname "$0")/.."
install() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
install cmake g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev \
        g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 \
        xvfb xauth x11-apps x11-utils imagemagick locales clang libclang-rt-14-dev
# The dialog tests run Wine in Polish, as the store's staff see the dialogs; Wine takes its
# locale from the system's, which must be there.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
  echo "Generating the locale pl_PL.UTF-8"
  sed -i 's/^# *\(pl_PL\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi

[ "$(bash scripts/win32-road.sh)" = vm ] || exit 0
install qemu-system-x86
# The stock kernel and busybox as files only: nothing of them is installed on this machine.
vm=build/vm
unpack() {
  local package=$1 into=$2
  echo "Unpacking $package into $vm/$into"
  mkdir -p "$vm/debs"
  rm -rf "$vm/debs/${package}_"*.deb "$vm/$into.part"
  (cd "$vm/debs" && apt-get -q -o APT::Sandbox::User=root download "$package")
  dpkg-deb -x "$vm/debs/${package}_"*.deb "$vm/$into.part"
  mv "$vm/$into.part" "$vm/$into"
}
stock() { apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[^ ]*-amd64\)$/\1/p' | head -n 1; }
if [ ! -d "$vm/kernel" ] || [ ! -d "$vm/busybox" ]; then
  kernel=$(stock)
  [ -n "$kernel" ] || { apt-get update -q && kernel=$(stock); }
  [ -n "$kernel" ] || { echo "setup: apt knows no stock kernel (linux-image-amd64)" >&2; exit 1; }
  [ -d "$vm/kernel" ] || unpack "$kernel" kernel
  [ -d "$vm/busybox" ] || unpack busybox-static busybox
fi

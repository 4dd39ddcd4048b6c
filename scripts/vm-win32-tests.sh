#!/usr/bin/env bash
# Runs the 32-bit Windows build's ABI and dialog tests inside an emulated x86-64 machine, for a
# host whose kernel runs no 32-bit programs: Debian's stock kernel (IA32 emulation on) boots from a
# busybox initramfs, mounts the host's root read-only and the build tree read-write over virtio-9p,
# and runs the tests there with the Wine prefixes in its memory. Exits non-zero when a test fails
# or the machine does not boot.
#
#   bash scripts/vm-win32-tests.sh
#
# scripts/setup.sh unpacks the kernel and busybox into build/vm/. The win32 build must be built.
# RG_VM_SMP and RG_VM_MEMORY size the machine (6 processors at most, 6G).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/win32
vm=$root/build/vm
tests='^rg_(abi|dialog)_tests$'

# ---- Inside the machine, in the host's root: make both prefixes, then run the tests.
if [ "${1:-}" = --guest ]; then
  export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
  # Making a prefix takes minutes here, longer than a test may take: both before the tests.
  # cmake/wine-run.sh says why a prefix could not be made.
  cmake/wine-run.sh --boot "$build/tests/rg_abi_tests.exe" &
  english=$!
  LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 WINEPREFIX=$build/wineprefix-pl \
    cmake/wine-run.sh --boot "$build/tests/rg_abi_tests.exe" &
  polish=$!
  made=1
  wait $english || { echo "vm-win32-tests: the Wine prefix in English could not be made" >&2; made=; }
  wait $polish || { echo "vm-win32-tests: the Wine prefix in Polish could not be made" >&2; made=; }
  [ -n "$made" ] || exit 1
  echo "vm-win32-tests: the Wine prefixes were made in $SECONDS s"
  ctest --test-dir "$build" -R "$tests" --output-on-failure -j 2
  exit
fi

for f in "$vm"/kernel/boot/vmlinuz-* "$vm/busybox/bin/busybox" "$build/tests/rg_abi_tests.exe"; do
  [ -e "$f" ] || { echo "vm-win32-tests: $f is missing (scripts/setup.sh, then the win32 build)" >&2; exit 1; }
done
kernel=$(ls "$vm"/kernel/boot/vmlinuz-* | head -n 1)
version=${kernel##*/vmlinuz-}
modules=$vm/kernel/lib/modules/$version/kernel

# ---- The initramfs: busybox, the modules of virtio-9p in the order they load, and an init that
# mounts the shares and runs this script's guest part in the host's root.
initrd=$vm/initramfs
rm -rf "$initrd"
mkdir -p "$initrd/bin" "$initrd/modules"
cp "$vm/busybox/bin/busybox" "$initrd/bin/"
order=()
load() {
  local m=$1 f d
  [[ " ${order[*]} " == *" $m "* ]] && return
  f=$(find "$modules" -name "$m.ko" | head -n 1)
  [ -n "$f" ] || { echo "vm-win32-tests: module $m is not in $modules" >&2; exit 1; }
  for d in $(strings -a "$f" | sed -n 's/^depends=//p' | tr , ' '); do load "$d"; done
  cp "$f" "$initrd/modules/"
  order+=("$m")
}
for m in virtio_pci 9pnet_virtio 9p; do load "$m"; done
opts=trans=virtio,version=9p2000.L,cache=loose,msize=512000
cat >"$initrd/init" <<EOF
#!/bin/busybox sh
/bin/busybox mkdir -p /proc /sys /dev /newroot
/bin/busybox mount -t proc proc /proc
/bin/busybox --install -s /bin
export PATH=/bin
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
echo "rg-vm: init, \$(dmesg | grep -o 'kernel on [A-Za-z ]*' | head -n 1)"
for m in ${order[*]}; do insmod /modules/\$m.ko || { echo "rg-vm: module \$m did not load"; poweroff -f; }; done
mount -t 9p -o $opts,ro hostroot /newroot || { echo "rg-vm: no root share"; poweroff -f; }
# The scratch tmpfs below hide a checkout under /tmp or /root: it is kept aside and put back.
mkdir -p /checkout
[ -d "/newroot$root" ] && mount -o bind "/newroot$root" /checkout
mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm 2>/dev/null
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs shm /newroot/dev/shm
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
for d in /tmp /run /root /var/tmp /var/lib/xkb; do
  [ -d /newroot\$d ] && mount -t tmpfs -o mode=1777 tmp /newroot\$d
done
mkdir -p "/newroot$root" && mount -o bind /checkout "/newroot$root"
[ -f "/newroot$root/scripts/vm-win32-tests.sh" ] ||
  { echo "rg-vm: the checkout at $root is not visible in the emulated machine"; poweroff -f; }
mount -t 9p -o $opts build "/newroot$build" || { echo "rg-vm: no build share"; poweroff -f; }
for d in "$build/wineprefix" "$build/wineprefix-pl"; do
  [ -d "/newroot\$d" ] && mount -t tmpfs -o mode=1777 tmp "/newroot\$d"
done
chroot /newroot /bin/bash "$root/scripts/vm-win32-tests.sh" --guest
echo "rg-vm: exit \$?"
kill -9 -1 2>/dev/null
sleep 1
sync
umount "/newroot$build/wineprefix" "/newroot$build/wineprefix-pl" "/newroot$build"
poweroff -f
EOF
chmod +x "$initrd/init"
mkdir -p "$build/wineprefix" "$build/wineprefix-pl"
(cd "$initrd" && find . | "$vm/busybox/bin/busybox" cpio -o -H newc 2>/dev/null | gzip -1) >"$vm/initramfs.cpio.gz"

smp=${RG_VM_SMP:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
memory=${RG_VM_MEMORY:-6G}
console=$vm/console.log
# KVM only where the processor offers it: a /dev/kvm without it can leave the machine hanging.
accel=tcg
if [ -r /dev/kvm ] && [ -w /dev/kvm ] && grep -qwE 'vmx|svm' /proc/cpuinfo; then accel=kvm; fi
# qemu 7.2's TCG trips the guest's SMAP on a user-mode iret: without SMAP every Wine process
# lives.
machine=(qemu-system-x86_64 -accel "$accel" -cpu max,-smap -smp "$smp" -m "$memory"
         -nodefaults -display none -no-reboot -serial "file:$console"
         -kernel "$kernel" -initrd "$vm/initramfs.cpio.gz" -append "console=ttyS0 quiet panic=-1"
         -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap"
         -virtfs "local,path=$build,mount_tag=build,security_model=none,multidevs=remap")

# About one boot in ten hangs before init: a boot not at init within 90 s starts again, up to
# three times. A machine at init gets 20 minutes for its prefixes and tests.
started= qemu=
trap '[ -n "$qemu" ] && kill "$qemu" 2>/dev/null' EXIT
trap 'exit 1' INT TERM
for attempt in 1 2 3 4; do
  : >"$console"
  "${machine[@]}" 2>"$vm/qemu.log" &
  qemu=$!
  for _ in $(seq 90); do
    grep -q '^rg-vm: init' "$console" && { started=1; break; }
    kill -0 "$qemu" 2>/dev/null || break
    sleep 1
  done
  [ -n "$started" ] && break
  if kill -0 "$qemu" 2>/dev/null; then
    echo "vm-win32-tests: boot $attempt did not reach init in 90 s" >&2
    kill "$qemu"
  else
    echo "vm-win32-tests: boot $attempt stopped before init: $(tail -n 3 "$vm/qemu.log")" >&2
  fi
  wait "$qemu" 2>/dev/null || true
done
if [ -z "$started" ]; then
  echo "vm-win32-tests: the emulated machine did not boot in 4 tries (see $console)" >&2
  exit 1
fi
for _ in $(seq 1200); do kill -0 "$qemu" 2>/dev/null || break; sleep 1; done
if kill -0 "$qemu" 2>/dev/null; then
  echo "vm-win32-tests: the emulated machine was still running after 20 minutes" >&2
  kill "$qemu"
fi
wait "$qemu" || true
qemu=
sed -n '/^rg-vm: init/,$p' "$console" | tr -d '\r'
hidden=$(tr -d '\r' <"$console" | sed -n 's/^rg-vm: \(the checkout at .* is not visible in the emulated machine\)$/\1/p')
if [ -n "$hidden" ]; then
  echo "vm-win32-tests: $hidden" >&2
  exit 1
fi
accel=TCG
grep -q '^rg-vm: init, kernel on KVM' "$console" && accel=KVM
rc=$(tr -d '\r' <"$console" | sed -n 's/^rg-vm: exit \([0-9]*\)$/\1/p' | tail -n 1)
if [ -z "$rc" ]; then
  echo "vm-win32-tests: the emulated machine ($accel) stopped before its tests ended (see $console)" >&2
  exit 1
fi
echo "vm-win32-tests: the tests ran on $smp emulated processors ($accel) and exited with $rc"
[ "$rc" = 0 ]

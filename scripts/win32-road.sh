#!/usr/bin/env bash
# Where the 32-bit Windows tests can run: "host" when this kernel runs 32-bit programs (told by
# starting 32-bit Wine's loader, not by the kernel's version), else "vm", the emulated machine of
# scripts/vm-win32-tests.sh. RG_WIN32_IN_VM=1 chooses the emulated machine on any host.
if [ "${RG_WIN32_IN_VM:-0}" != 1 ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  echo host
else
  echo vm
fi

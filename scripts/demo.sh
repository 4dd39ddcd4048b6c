#!/usr/bin/env bash
# Builds the driver natively and shows what the host learns from the loaded library.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target rgnorvad rg_demo rg_register_sim >&2
./build/native/tests/rg_demo ./build/native/librgnorvad.so ./build/native/tests/rg_register_sim examples/kasa.exp examples/journal.txt examples/money2.txt

#!/usr/bin/env bash
# The main job: builds the player and the packer, packs the demo screen saver and runs it in
# show mode under Wine, saving screenshots into out/demo-screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh native win64
saver=$(python3 demo/make_demo.py build/demo | tail -n 1)
python3 demo/run_demo.py "$saver" out/demo-screenshots

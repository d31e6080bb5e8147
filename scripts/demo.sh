#!/usr/bin/env bash
# The main job: builds the player and the packer, packs the demo screen saver and runs it in
# show mode under Wine, saving screenshots into out/demo-screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Only what the demo runs: the packer and the movie writer natively, the x64 player (the test
# command builds everything).
scripts/build.sh native:lumavant-pack,swf-movie win64:lumavant
saver=$(python3 demo/make_demo.py build/demo | tail -n 1)
python3 demo/run_demo.py "$saver" out/demo-screenshots

#!/usr/bin/env bash
# Makes intro.mp4, the demo's intro movie: two seconds of ffmpeg's moving test picture, fading in and
# out, with a 330 Hz tone. Run from anywhere: examples/demo/make_intro.sh
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=2" \
    -f lavfi -i "sine=frequency=330:sample_rate=22050:duration=2" -vf "fade=in:0:10,fade=out:40:10" \
    -c:v libx264 -preset slow -crf 30 -pix_fmt yuv420p -c:a aac -b:a 32k -ac 1 -fflags +bitexact intro.mp4

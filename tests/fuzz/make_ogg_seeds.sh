#!/bin/sh
# Makes the Ogg Vorbis seeds of the ogg fuzz target (corpus/ogg/): short files at several rates,
# channel counts and qualities, tones and noise, comments, and two streams chained in one file, so
# the fuzzer starts from every kind of header and packet the decoder meets. Needs sox. Run from
# this folder; tone_22k.ogg (the first seed) is the audio fixture of the same name.
set -e
out=corpus/ogg
sox -n -r 8000 -c 1 -C -1 $out/mono_8k_q-1.ogg synth 0.1 sine 440
sox -n -r 11025 -c 2 -C 3 $out/stereo_11k_noise.ogg synth 0.1 whitenoise
sox -n -r 44100 -c 1 -C 10 $out/mono_44k_q10.ogg synth 0.05 square 1000
sox -n -r 48000 -c 2 -C 0 --comment "TITLE=seed" --add-comment "ARTIST=orbanix" $out/stereo_48k_comments.ogg synth 0.1 sine 660 sine 990
sox -n -r 22050 -c 3 -C 2 $out/three_22k.ogg synth 0.05 sine 300 sine 500 pinknoise
sox -n -r 32000 -c 6 -C 1 $out/surround_32k.ogg synth 0.05 sine 200 sine 300 sine 400 sine 500 sine 600 brownnoise
sox -n -r 16000 -c 1 -C 4 /tmp/chain_a.ogg synth 0.05 sawtooth 220
sox -n -r 24000 -c 2 -C 4 /tmp/chain_b.ogg synth 0.05 triangle 880
cat /tmp/chain_a.ogg /tmp/chain_b.ogg > $out/chained_16k_24k.ogg
rm /tmp/chain_a.ogg /tmp/chain_b.ogg

# Audio: SDL2 audio output (from core.cmake), libsndfile for compressed WAV, vorbisfile for Ogg
# Vorbis (and libvorbis itself, whose decoder set-up the Ogg reader tries before decoding), FluidSynth for MIDI music (with the General MIDI soundfont of timgm6mb-soundfont).
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
target_link_libraries(orb_deps INTERFACE PkgConfig::SNDFILE PkgConfig::FLUIDSYNTH)
target_link_libraries(orb_subsystem_deps INTERFACE PkgConfig::VORBISFILE PkgConfig::VORBIS)

# Video: FFmpeg's demuxers, decoders, picture converter and resampler for movie playback
# (only src/platform/ffmpeg/ includes them).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
target_link_libraries(orb_deps INTERFACE PkgConfig::FFMPEG)

# The web build: the engine compiled with Emscripten for WebAssembly and WebGL 2, linked statically
# into the game. Included by the top-level CMakeLists.txt when EMSCRIPTEN is set (the "web" preset);
# the libraries come from scripts/web-deps (cmake/web/deps.cmake).
# Left out for now, with their libraries: movies (FFmpeg), MIDI music (FluidSynth), pixel shaders
# (glslang) and compressed WAV (libsndfile); src/platform/web/ stands in with providers whose loads
# fail with the usual log line. Font files come with the page instead of through fontconfig.
list(REMOVE_ITEM ORB_PLATFORM_EXCLUDED_FOLDERS web)
list(APPEND ORB_PLATFORM_EXCLUDED_FOLDERS fluidsynth glslang sndfile fontconfig)
set(ORB_PLATFORM_EXCLUDED_FILES ${PROJECT_SOURCE_DIR}/src/platform/linux/module_linux.cpp)  # web/module_web.cpp
# Exceptions are caught (no engine export lets one through, and a thread the browser cannot start is
# a failure result); the frame loop of System_Start yields to the browser through Asyncify.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

include(${CMAKE_CURRENT_LIST_DIR}/gbk_sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/program.cmake)

# Khronos' header of GL types, constants and entry-point types (platform neutral; Emscripten ships
# the GLES headers only): the GPU device is written against it on both targets.
configure_file(/usr/include/GL/glcorearb.h ${CMAKE_BINARY_DIR}/khronos/GL/glcorearb.h COPYONLY)

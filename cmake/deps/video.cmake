# Video: FFmpeg's demuxers, decoders, picture converter and resampler for movie playback, built as a
# module of its own (liborbanix-ffmpeg.so, beside liborbanix.so) that the engine loads at the first
# movie: programs that play none never load FFmpeg's hundred libraries.
include(GNUInstallDirs)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
file(GLOB ORB_FFMPEG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/ffmpeg/*.cpp)
add_library(orbanix_ffmpeg MODULE ${ORB_FFMPEG_SOURCES})
set_target_properties(orbanix_ffmpeg PROPERTIES OUTPUT_NAME orbanix-ffmpeg LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(orbanix_ffmpeg PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(orbanix_ffmpeg PRIVATE orb_flags PkgConfig::FFMPEG)
add_dependencies(orbanix orbanix_ffmpeg)
add_dependencies(orbanix_internal orbanix_ffmpeg)
install(TARGETS orbanix_ffmpeg LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Uninstalled builds and statically linked programs (the tests) find the module in the build folder.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/platform/linux/module_linux.cpp
    PROPERTIES COMPILE_DEFINITIONS "ORB_MODULE_BUILD_DIR=\"${CMAKE_BINARY_DIR}\"")

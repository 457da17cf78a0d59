# Engine core and platform window layer: SDL2 (window, events, message boxes), libdl, threads.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(orb_deps INTERFACE PkgConfig::SDL2 Threads::Threads ${CMAKE_DL_LIBS})

# Graphics: OpenGL 3.3 core through SDL's GL loader (headers only: entry points come from
# SDL_GL_GetProcAddress), libpng and libjpeg-turbo for the image codecs.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(orb_deps INTERFACE PkgConfig::LIBPNG PkgConfig::LIBJPEG)

# 2D objects: FreeType rasterises the glyphs of fonts, fontconfig resolves face names to font files.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(orb_deps INTERFACE PkgConfig::FREETYPE PkgConfig::FONTCONFIG)

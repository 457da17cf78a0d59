# Resource file system and XML layer: minizip (unzip half) over zlib for packs, TinyXML for documents.
# Debian builds TinyXML with its standard-string option and its header defines TIXML_USE_STL itself;
# the definition is repeated here so every translation unit sees the same class layout.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZLIB_PC REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
target_compile_definitions(orb_subsystem_deps INTERFACE TIXML_USE_STL)
target_link_libraries(orb_subsystem_deps INTERFACE PkgConfig::MINIZIP PkgConfig::ZLIB_PC PkgConfig::TINYXML)

# Install rules, pkg-config file and CMake package config so games find the engine the usual ways.
# Both descriptions are relocatable: they find the prefix from their own place, so an install moved or
# made with `cmake --install --prefix DIR` still points at its own headers and library.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The target's own include directory (include/) is exported with it.
install(TARGETS orbanix EXPORT orbanixTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# A GBK game's string literals: orbanix::gbk_literals adds the compiler flags (GCC) when linked.
install(TARGETS orbanix_gbk_literals EXPORT orbanixTargets)
install(DIRECTORY include/orbanix DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT orbanixTargets NAMESPACE orbanix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/orbanix)

# The converter goes beside the library's prefix and finds the library relative to itself.
if(TARGET tabulyx)
    set_target_properties(tabulyx PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    install(TARGETS tabulyx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/orbanixConfig.cmake
    "include(\${CMAKE_CURRENT_LIST_DIR}/orbanixTargets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/orbanixConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orbanixConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/orbanixConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/orbanix)

# orbanix.pc names its prefix relative to its own folder (${pcfiledir}), e.g. "../.." from lib/pkgconfig.
set(ORB_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${ORB_PC_DIR})
    set(ORB_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
    file(RELATIVE_PATH ORB_PC_UP /prefix/${ORB_PC_DIR} /prefix)
    string(REGEX REPLACE "/$" "" ORB_PC_UP ${ORB_PC_UP})
    set(ORB_PC_PREFIX "\${pcfiledir}/${ORB_PC_UP}")
endif()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/orbanix.pc.in ${CMAKE_CURRENT_BINARY_DIR}/orbanix.pc @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/orbanix-gbk.pc.in ${CMAKE_CURRENT_BINARY_DIR}/orbanix-gbk.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orbanix.pc ${CMAKE_CURRENT_BINARY_DIR}/orbanix-gbk.pc DESTINATION ${ORB_PC_DIR})

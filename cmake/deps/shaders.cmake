# Pixel shaders: glslang's HLSL front end to SPIR-V and SPIRV-Cross to GLSL 3.30, linked statically
# into the engine. The translator needs ENABLE_HLSL to see the HLSL settings of glslang's headers.
find_package(glslang CONFIG REQUIRED)
find_package(spirv_cross_core CONFIG REQUIRED)
find_package(spirv_cross_glsl CONFIG REQUIRED)
target_link_libraries(orb_deps INTERFACE
    glslang::glslang glslang::SPIRV glslang::glslang-default-resource-limits spirv-cross-glsl spirv-cross-core)
file(GLOB ORB_SHADER_COMPILER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/glslang/*.cpp)
set_source_files_properties(${ORB_SHADER_COMPILER_SOURCES} PROPERTIES COMPILE_DEFINITIONS ENABLE_HLSL=1)
# glslang is built without RTTI: the undefined-behaviour sanitizer's type checks would need its typeinfo.
if(ORB_SANITIZE MATCHES "undefined")
    set_source_files_properties(${ORB_SHADER_COMPILER_SOURCES} PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
endif()

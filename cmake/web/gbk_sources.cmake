# GBK literals for clang: Emscripten's compiler keeps narrow literals in UTF-8 (it has no
# -fexec-charset=GBK), so the web build compiles copies of the sources whose plain literals are GBK
# (gbk_literals.py), in ${ORB_CODE_DIR} = <build>/gbk with the source tree's layout. One command
# refreshes the copies of whatever changed; copies whose text is unchanged keep their time stamps.
set(ORB_CODE_DIR ${CMAKE_BINARY_DIR}/gbk)
file(GLOB_RECURSE ORB_GBK_SOURCES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/include/*.h ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp
    ${PROJECT_SOURCE_DIR}/src/*.c ${PROJECT_SOURCE_DIR}/src/*.def ${PROJECT_SOURCE_DIR}/examples/*.h ${PROJECT_SOURCE_DIR}/examples/*.cpp)
set(ORB_GBK_INPUTS "")
set(ORB_GBK_OUTPUTS "")
foreach(file IN LISTS ORB_GBK_SOURCES)
    list(APPEND ORB_GBK_INPUTS ${PROJECT_SOURCE_DIR}/${file})
    list(APPEND ORB_GBK_OUTPUTS ${ORB_CODE_DIR}/${file})
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${ORB_GBK_OUTPUTS}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/gbk_literals.py ${PROJECT_SOURCE_DIR} ${ORB_CODE_DIR}
        ${ORB_GBK_SOURCES}
    DEPENDS ${ORB_GBK_INPUTS} ${CMAKE_CURRENT_LIST_DIR}/gbk_literals.py
    COMMENT "GBK literals for the web build")
add_custom_target(orb_gbk_sources DEPENDS ${ORB_GBK_OUTPUTS})
# Plain raw literals hold GBK bytes, which clang reports as not UTF-8.
add_compile_options(-Wno-invalid-source-encoding)

# Replaces the source paths in list `var` by their GBK copies.
function(orb_gbk_copies var)
    list(TRANSFORM ${var} REPLACE "^${PROJECT_SOURCE_DIR}/" "${ORB_CODE_DIR}/")
    set(${var} ${${var}} PARENT_SCOPE)
endfunction()

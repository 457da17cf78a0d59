# Installs the engine from BUILD_DIR into a fresh prefix under WORK_DIR, then builds the consumer game in
# CONSUMER_DIR outside the build tree twice, with pkg-config and with find_package(orbanix), and runs both;
# also builds and runs the hello_window sample against the installed engine.
# Variables: SOURCE_DIR, BUILD_DIR, WORK_DIR, CONSUMER_DIR, CXX, EXTRA_FLAGS (sanitizer flags the engine was
# built with).
cmake_minimum_required(VERSION 3.25)

# Runs a built game and checks its report line.
function(run_game program expected)
    run(${program})
    if(NOT RUN_OUTPUT MATCHES "^${expected}")
        message(FATAL_ERROR "${program} printed: ${RUN_OUTPUT} (expected: ${expected})")
    endif()
    message(STATUS "${program}: ${RUN_OUTPUT}")
endfunction()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        list(JOIN ARGN " " line)
        message(FATAL_ERROR "failed (${rc}): ${line}\n${out}\n${err}")
    endif()
    set(RUN_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file include/orbanix/orbanix.h lib/pkgconfig/orbanix.pc lib/cmake/orbanix/orbanixConfig.cmake)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
# Nothing installed may point back into the source or build tree.
file(GLOB_RECURSE described ${prefix}/lib/pkgconfig/* ${prefix}/lib/cmake/*)
foreach(file IN LISTS described)
    file(READ ${file} text)
    foreach(tree ${SOURCE_DIR} ${BUILD_DIR})
        string(FIND "${text}" "${tree}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "${file} refers to ${tree}")
        endif()
    endforeach()
endforeach()
# The installed converter finds the installed library by itself (it prints its usage without arguments).
if(EXISTS ${prefix}/bin/tabulyx)
    run(${prefix}/bin/tabulyx)
    if(NOT RUN_OUTPUT MATCHES "^usage:")
        message(FATAL_ERROR "installed tabulyx printed: ${RUN_OUTPUT}")
    endif()
endif()
# The game runs against the installed library only.
set(ENV{LD_LIBRARY_PATH} ${prefix}/lib)

# 1. pkg-config, as a Makefile or a shell line would use it.
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(pkg-config --cflags --libs orbanix)
separate_arguments(pc_flags UNIX_COMMAND "${RUN_OUTPUT}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run(${CXX} -std=c++17 -Wall -Wextra -Werror ${extra} ${CONSUMER_DIR}/main.cpp ${pc_flags}
    -o ${WORK_DIR}/game_pkgconfig)
run_game(${WORK_DIR}/game_pkgconfig "consumer ok, literals UTF-8")
# A GBK game takes the orbanix-gbk module, which adds the literal flags.
run(pkg-config --cflags --libs orbanix-gbk)
separate_arguments(pc_gbk_flags UNIX_COMMAND "${RUN_OUTPUT}")
run(${CXX} -std=c++17 -Wall -Wextra -Werror ${extra} ${CONSUMER_DIR}/main.cpp ${pc_gbk_flags}
    -o ${WORK_DIR}/game_pkgconfig_gbk)
run_game(${WORK_DIR}/game_pkgconfig_gbk "consumer ok, literals GBK")
# A sample copied out of the tree builds the same way (the samples are GBK games) and runs a few frames
# in a window.
run(${CXX} -std=c++17 -Wall -Wextra -Werror ${extra} ${SOURCE_DIR}/examples/hello_window/main.cpp ${pc_gbk_flags}
    -o ${WORK_DIR}/hello_window)
run(${CMAKE_COMMAND} -E chdir ${WORK_DIR} ${WORK_DIR}/hello_window --frames 3)

# 2. A CMake project with find_package(orbanix) and the imported target orbanix::orbanix.
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer-build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX} "-DCONSUMER_EXTRA_FLAGS=${extra}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-build)
run_game(${WORK_DIR}/consumer-build/consumer "consumer ok, literals UTF-8")
run_game(${WORK_DIR}/consumer-build/consumer_gbk "consumer ok, literals GBK")

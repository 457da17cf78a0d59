# Link options of a web game, carried by the engine target so that a game linking `orbanix` gets
# them: WebGL 2 only (OpenGL ES 3.0), memory that grows, Asyncify (System_Start's loop hands the
# browser its turn once per frame and while it sleeps), and the persistent folder for what the game
# writes (src/platform/web/persistent_files.js).
set(ORB_WEB_LINK_OPTIONS
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    # A program may leave Asyncify out (target property ORB_WEB_PLAIN_LOOP, for bench/web only):
    # then its frame loop never yields and the browser shows nothing until the program ends.
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:ORB_WEB_PLAIN_LOOP>>>:-sASYNCIFY=1;-sASYNCIFY_STACK_SIZE=65536>"
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/platform/web/persistent_files.js")
target_link_options(orbanix INTERFACE ${ORB_WEB_LINK_OPTIONS})
set_property(TARGET orbanix APPEND PROPERTY INTERFACE_LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/web/persistent_files.js)

# A game's program on the web: <name>.js (loads <name>.wasm and <name>.data) and our page beside it,
# index.html (examples/web/; Emscripten's page generator fails on this machine). The page's data holds the given files in the
# program's folder (/game/, see src/platform/web/persistent_files.js) and the fonts the engine's face
# names resolve to (/fonts/, src/platform/web/font_files_web.cpp). Movies are left out: the web
# build plays none yet.
set(ORB_WEB_FONT_FILES
    /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
    /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
    /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
    /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf
    /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf
    /usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf
    /usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

function(orb_web_program target)
    set_target_properties(${target} PROPERTIES SUFFIX .js)
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    configure_file(${PROJECT_SOURCE_DIR}/examples/web/index.html ${folder}/index.html COPYONLY)
    # The runtime ends with main(), so the page learns that the program has ended (Module.onExit).
    set(options -sEXIT_RUNTIME=1 "SHELL:-sEXPORTED_RUNTIME_METHODS=FS")
    set(files ${ORB_WEB_FONT_FILES})
    foreach(font IN LISTS ORB_WEB_FONT_FILES)
        get_filename_component(font_name ${font} NAME)
        list(APPEND options "SHELL:--preload-file ${font}@/fonts/${font_name}")
    endforeach()
    foreach(file IN LISTS ARGN)
        get_filename_component(file_name ${file} NAME)
        if(NOT file_name MATCHES "\\.mp4$")
            list(APPEND options "SHELL:--preload-file ${file}@/game/${file_name}")
            list(APPEND files ${file})
        endif()
    endforeach()
    target_link_options(${target} PRIVATE ${options})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
endfunction()

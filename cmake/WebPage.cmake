# The browser build's page, in DESKBOUND_WEB_DIR: the game linked to .js and
# .wasm with its data packed beside it (the font cut down to the game's
# characters), the icons painted by the game's own painter, the navigation
# bridge bundled and minified, laid out by scripts/stage-web-page.py with the
# worker, the manifest and the credits. Included from app/ for the
# `deskbound` target.
set(DESKBOUND_WEB_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the browser build puts the page")
set(WEB_SHELL ${PROJECT_SOURCE_DIR}/web/shell)
set(WEB_STAGE ${CMAKE_BINARY_DIR}/web-stage)
file(MAKE_DIRECTORY ${WEB_STAGE})

# Debian's own python3 has Debian's fontTools; another one on the PATH may not.
find_program(WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT WEB_PYTHON)
    find_program(WEB_PYTHON python3 REQUIRED)
endif()
find_program(WEB_NODE node REQUIRED)
set(WEB_FONT_COPYRIGHT /usr/share/doc/fonts-dejavu-core/copyright)

# The font, with only the characters the game can show.
file(GLOB_RECURSE WEB_TEXT_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/data/*.json)
add_custom_command(OUTPUT ${WEB_STAGE}/DejaVuSans-Bold.ttf
    COMMAND ${WEB_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/web-font-subset.py ${DESKBOUND_FONT}
            ${WEB_STAGE}/DejaVuSans-Bold.ttf ${PROJECT_SOURCE_DIR}/game ${PROJECT_SOURCE_DIR}/data
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web-font-subset.py ${DESKBOUND_FONT} ${WEB_TEXT_SOURCES}
    VERBATIM)

# The data and the font in one package, named by relative paths only (run in
# the stage folder), so no path of this machine goes into the page.
file(GLOB WEB_DATA CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.json)
set(WEB_DATA_ARGS)
foreach(f ${WEB_DATA})
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${WEB_STAGE}/data/${name} COPYONLY)
    list(APPEND WEB_DATA_ARGS data/${name}@/data/${name})
endforeach()
add_custom_command(OUTPUT ${WEB_STAGE}/deskbound.data ${WEB_STAGE}/deskbound-data.js
    COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager deskbound.data
            --preload ${WEB_DATA_ARGS} DejaVuSans-Bold.ttf@/DejaVuSans-Bold.ttf
            --js-output=deskbound-data.js --no-node
    WORKING_DIRECTORY ${WEB_STAGE}
    DEPENDS ${WEB_STAGE}/DejaVuSans-Bold.ttf ${WEB_DATA}
    VERBATIM)
add_custom_target(deskbound_web_data DEPENDS ${WEB_STAGE}/deskbound.data ${WEB_STAGE}/deskbound-data.js)

# The icons, painted by the game's own painter run in node at build time.
add_executable(deskbound-icons ${PROJECT_SOURCE_DIR}/dist/IconTool.cpp
                               ${PROJECT_SOURCE_DIR}/engine/app/sdl/PngWriter.cpp)
target_link_libraries(deskbound-icons PRIVATE game)
# Compiled at once: this emscripten would fetch() the wasm, which node 20 has
# but cannot point at a file.
target_link_options(deskbound-icons PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node
                    -sWASM_ASYNC_COMPILATION=0)
set_target_properties(deskbound-icons PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(OUTPUT ${WEB_STAGE}/icons/icon-512.png
    COMMAND ${WEB_NODE} $<TARGET_FILE:deskbound-icons> --web ${WEB_STAGE}/icons
    DEPENDS deskbound-icons VERBATIM)
add_custom_target(deskbound_web_icons DEPENDS ${WEB_STAGE}/icons/icon-512.png)

target_sources(deskbound PRIVATE WebRun.cpp)
target_link_libraries(deskbound PRIVATE engine_web)
target_compile_definitions(deskbound PRIVATE DESKBOUND_WEB=1)
set_target_properties(deskbound PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${WEB_STAGE})
target_link_options(deskbound PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS_createPath,FS_createDataFile,addRunDependency,removeRunDependency
    -sFORCE_FILESYSTEM=1 -lopenal -lidbfs.js
    "SHELL:--pre-js ${WEB_STAGE}/deskbound-data.js"
    "SHELL:--pre-js ${WEB_SHELL}/pre.js")
set_property(TARGET deskbound APPEND PROPERTY LINK_DEPENDS ${WEB_SHELL}/pre.js ${WEB_STAGE}/deskbound-data.js)
add_dependencies(deskbound deskbound_web_data)

# The page, laid out anew whenever the game or the shell changes.
file(GLOB WEB_SHELL_FILES CONFIGURE_DEPENDS ${WEB_SHELL}/*)
add_custom_target(deskbound_page ALL
    COMMAND ${WEB_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/stage-web-page.py
            --stage ${WEB_STAGE} --shell ${WEB_SHELL} --nav ${PROJECT_SOURCE_DIR}/web/nav
            --out ${DESKBOUND_WEB_DIR} --version ${PROJECT_VERSION}
            --source ${PROJECT_SOURCE_DIR} --build ${CMAKE_BINARY_DIR}
            --font-copyright ${WEB_FONT_COPYRIGHT}
    DEPENDS ${WEB_SHELL_FILES} ${PROJECT_SOURCE_DIR}/scripts/stage-web-page.py
    VERBATIM)
add_dependencies(deskbound_page deskbound deskbound_web_icons)

# The browser build's stand-ins for the package lookups. Debian's header-only
# libraries compile under em++, but their folder cannot be passed whole (it
# would pull in glibc's headers), so each library's own folder is linked into
# one include folder of the build. Recast/Detour is not among them: the web
# navigation back end calls the npm package instead.
set(WEB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE_DIR})
foreach(dir fmt glm nlohmann CLI stb)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "web build: /usr/include/${dir} is missing (run scripts/install-deps.sh)")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${WEB_INCLUDE_DIR}/${dir} SYMBOLIC)
endforeach()

function(web_header_library name)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${WEB_INCLUDE_DIR})
endfunction()
web_header_library(nlohmann_json::nlohmann_json)
web_header_library(glm::glm)
web_header_library(CLI11::CLI11)
web_header_library(fmt::fmt)
# Without it fmt expects its compiled library (undefined fmt::vformat).
set_property(TARGET fmt::fmt PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)

# The loaders throw; without this a catch never runs.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 has no <coroutine> yet; the routine header finds it here.
# It says, rightly, that std::experimental is going away: that is the shim's
# whole point, and the next libc++ needs no shim.
add_compile_options(-isystem ${PROJECT_SOURCE_DIR}/engine/core/web/compat
    -Wno-deprecated-experimental-coroutine)
# The page is downloaded before it plays: optimised for size, the wasm is a
# fifth smaller (115 KB less gzip) at the same frame rate in Chromium.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

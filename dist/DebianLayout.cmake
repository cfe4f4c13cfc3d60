# Run by CPack on the staged files before the Debian package is made: the
# binary moves from /usr/bin to /usr/games, as Debian keeps its games, and
# the menu entry follows it.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT EXISTS "${root}/usr/bin/deskbound")
    message(FATAL_ERROR "Debian layout: no usr/bin/deskbound under ${root}")
endif()
file(MAKE_DIRECTORY "${root}/usr/games")
file(RENAME "${root}/usr/bin/deskbound" "${root}/usr/games/deskbound")
file(GLOB left "${root}/usr/bin/*")
if(NOT left)
    file(REMOVE_RECURSE "${root}/usr/bin")
endif()
file(GLOB entries "${root}/usr/share/applications/*.desktop")
foreach(entry IN LISTS entries)
    file(READ "${entry}" text)
    string(REPLACE "Exec=/usr/bin/deskbound" "Exec=/usr/games/deskbound" text "${text}")
    file(WRITE "${entry}" "${text}")
endforeach()

# Run by CPack on the staged files before the Debian package is made: the
# binary moves from /usr/bin to /usr/games, as Debian keeps its games, and
# the menu entry follows it; the binary is stripped as dh_strip does, its
# compiler's note (.comment) and all. Every file's time is SOURCE_DATE_EPOCH,
# the changelog's date when the build sets none.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_DESKBOUND_RELEASE_EPOCH}")
endif()
if(NOT EXISTS "${root}/usr/bin/deskbound")
    message(FATAL_ERROR "Debian layout: no usr/bin/deskbound under ${root}")
endif()
file(MAKE_DIRECTORY "${root}/usr/games")
file(RENAME "${root}/usr/bin/deskbound" "${root}/usr/games/deskbound")
file(GLOB left "${root}/usr/bin/*")
if(NOT left)
    file(REMOVE_RECURSE "${root}/usr/bin")
endif()
execute_process(COMMAND "${CPACK_DESKBOUND_STRIP}" --remove-section=.comment
                        --remove-section=.note "${root}/usr/games/deskbound"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Debian layout: ${CPACK_DESKBOUND_STRIP} failed on usr/games/deskbound")
endif()
file(GLOB entries "${root}/usr/share/applications/*.desktop")
foreach(entry IN LISTS entries)
    file(READ "${entry}" text)
    string(REPLACE "Exec=/usr/bin/deskbound" "Exec=/usr/games/deskbound" text "${text}")
    file(WRITE "${entry}" "${text}")
endforeach()

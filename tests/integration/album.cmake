# Album tables shared by processes that count at once, a writer killed in
# the middle of its writes, and LibreOffice reading and saving the table, also
# one whose texts are no valid XML as they stand and one whose entries last
# fractions of a second.

add_executable(album_tool ${CMAKE_CURRENT_LIST_DIR}/album_tool.cpp)
target_link_libraries(album_tool PRIVATE korvane_reports korvane_core korvane_i18n)

find_program(KORVANE_ALBUM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KORVANE_ALBUM_PYTHON3 NAMES python3)

foreach(kind processes kill calc hostile sums)
  add_test(NAME album_${kind}
           COMMAND ${KORVANE_ALBUM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/check_album.py ${kind} $<TARGET_FILE:album_tool>)
  set_tests_properties(album_${kind} PROPERTIES SKIP_RETURN_CODE 77 LABELS integration TIMEOUT 600)
endforeach()

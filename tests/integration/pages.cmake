# The TEAM and ALBUM pages and what the file actions tell the user, also when
# programs on the session bus misbehave, in the CLAP deliverable under an X
# server of their own, with the editor session host of editor.cmake and the
# stand-in file chooser of tests/integration/fake_portal.py on a private bus.
# The album scenario reads its tables with album_tool of album.cmake.
find_program(KORVANE_DBUS_DAEMON dbus-daemon)
if(TARGET korvane_clap_editor_session AND KORVANE_DBUS_DAEMON)
  add_test(NAME editor_clap_team_page
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/pages/team_page.sh
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-team-page)
  add_test(NAME editor_clap_album_page
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/pages/album_page.sh
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap> $<TARGET_FILE:album_tool>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-album-page)
  add_test(NAME editor_clap_file_messages
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/pages/file_messages.sh
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-file-messages)
  add_test(NAME editor_clap_hostile_portal
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/pages/hostile_portal.sh
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-hostile-portal)
  set_tests_properties(editor_clap_team_page editor_clap_album_page editor_clap_file_messages
                       editor_clap_hostile_portal PROPERTIES LABELS "editor;integration" TIMEOUT 120)
endif()

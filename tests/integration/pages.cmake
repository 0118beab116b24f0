# The TEAM and ALBUM pages of the CLAP deliverable under an X server of their
# own, with the editor session host of editor.cmake and the stand-in file
# chooser of tests/integration/editor/fake_portal.py on a private bus.
find_program(KORVANE_DBUS_DAEMON dbus-daemon)
if(TARGET korvane_clap_editor_session AND KORVANE_DBUS_DAEMON)
  foreach(scenario team_page album_page)
    add_test(NAME editor_clap_${scenario}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/pages/${scenario}.sh
              $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
              ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-${scenario})
    set_tests_properties(editor_clap_${scenario} PROPERTIES LABELS "editor;integration" TIMEOUT 120)
  endforeach()
endif()

# The SETTINGS values, the WORK LOG rows, the report logo and the automatic
# counting in the CLAP deliverable under an X server of their own, with the
# editor session host of editor.cmake.
find_program(KORVANE_DBUS_DAEMON dbus-daemon)
find_program(KORVANE_PDFIMAGES pdfimages)
if(TARGET korvane_clap_editor_session)
  set(korvane_settings_scenarios values work_log_rows auto_counting)
  if(KORVANE_DBUS_DAEMON AND KORVANE_PDFIMAGES)
    list(APPEND korvane_settings_scenarios logo_pdf)
  endif()
  foreach(scenario ${korvane_settings_scenarios})
    add_test(NAME editor_clap_settings_${scenario}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings/${scenario}.sh
              $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
              ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-settings-${scenario})
    set_tests_properties(editor_clap_settings_${scenario} PROPERTIES LABELS "editor;integration" TIMEOUT 180)
  endforeach()
endif()

# The real CLAP editor's controls, views and pages under an X server of their
# own, with the editor session host of editor.cmake: what the user presses
# and what the editor then shows, checked with screenshots, a few pixels, the
# mouse cursor (cursor_name) and the saved state.
if(TARGET korvane_clap_editor_session)
  find_package(X11 REQUIRED)
  add_executable(cursor_name ${CMAKE_CURRENT_LIST_DIR}/views/cursor_name.cpp)
  target_link_libraries(cursor_name PRIVATE X11::X11 X11::Xcursor X11::Xfixes)

  foreach(scenario controls text_field views about page_rows)
    add_test(NAME editor_clap_view_${scenario}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/views/${scenario}.sh
              $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap> $<TARGET_FILE:cursor_name>
              ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-view-${scenario})
    set_tests_properties(editor_clap_view_${scenario} PROPERTIES LABELS "editor;integration" TIMEOUT 180)
  endforeach()
endif()

# The overlay panel of the CLAP deliverable driven with xdotool under the X
# display that scripts/test.sh starts: pages against reference images in
# English and German, the language list, scrolling, a cell edit, copies read
# back with xclip and exports through the file dialog.
if(TARGET korvane-clap)
  add_executable(korvane_editor_driver_host
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor_driver_host.cpp)
  target_include_directories(korvane_editor_driver_host PRIVATE ${PROJECT_SOURCE_DIR}/tests/host)
  target_include_directories(korvane_editor_driver_host SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  find_package(X11 REQUIRED)
  target_link_libraries(korvane_editor_driver_host PRIVATE X11::X11 ${CMAKE_DL_LIBS})
  add_dependencies(korvane_editor_driver_host korvane-clap)

  find_program(KORVANE_SYSTEM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
  add_test(NAME editor_overlay_clap
    COMMAND ${KORVANE_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/editor_overlay.py
            $<TARGET_FILE:korvane_editor_driver_host> $<TARGET_FILE:korvane-clap>
            ${PROJECT_BINARY_DIR}/test-work/editor-overlay ${CMAKE_CURRENT_LIST_DIR}/reference/overlay)
  set_tests_properties(editor_overlay_clap PROPERTIES LABELS "editor;integration" SKIP_RETURN_CODE 77 TIMEOUT 400)
endif()

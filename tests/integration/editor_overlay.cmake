# The overlay panel driven with xdotool on an Xvfb of the test's own: in the
# CLAP deliverable every page against reference images in English and German, the language list, scrolling, a
# cell edit, copies read back with xclip and exports through the file dialog;
# in the LV2 deliverable (jalv) the WORK LOG page, a copy and an export.
# KORVANE_UPDATE_REFERENCES=1 in the environment rewrites the references.
find_program(KORVANE_SYSTEM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(KORVANE_OVERLAY_REFERENCES ${CMAKE_CURRENT_LIST_DIR}/reference/overlay)
if(TARGET korvane_clap_editor_session)
  add_test(NAME editor_overlay_clap
    COMMAND ${KORVANE_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/editor_overlay.py clap
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_BINARY_DIR}/test-work/editor-overlay-clap ${KORVANE_OVERLAY_REFERENCES})
  set_tests_properties(editor_overlay_clap PROPERTIES LABELS "editor;integration" TIMEOUT 400)
  # Pastes of what clipboard owners on its X server offer (xclip, and
  # clipboard_owner for those that misbehave) into every kind of text field.
  find_package(X11 REQUIRED)
  add_executable(clipboard_owner ${CMAKE_CURRENT_LIST_DIR}/clipboard_owner.cpp)
  target_link_libraries(clipboard_owner PRIVATE X11::X11)
  add_test(NAME editor_paste_clap
    COMMAND ${KORVANE_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/editor_overlay.py paste
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_BINARY_DIR}/test-work/editor-paste-clap ${KORVANE_OVERLAY_REFERENCES}
            $<TARGET_FILE:clipboard_owner>)
  set_tests_properties(editor_paste_clap PROPERTIES LABELS "editor;integration" TIMEOUT 600)
endif()
find_program(KORVANE_JALV jalv.gtk3)
find_program(KORVANE_JACKD jackd)
if(TARGET korvane-lv2 AND KORVANE_JALV AND KORVANE_JACKD)
  add_test(NAME editor_overlay_lv2
    COMMAND ${KORVANE_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/editor_overlay.py lv2 ${PROJECT_BINARY_DIR}/bin
            ${PROJECT_BINARY_DIR}/test-work/editor-overlay-lv2 ${KORVANE_OVERLAY_REFERENCES})
  set_tests_properties(editor_overlay_lv2 PROPERTIES LABELS "editor;integration" TIMEOUT 200 RESOURCE_LOCK jack)
endif()

# The editors open in real hosts under the X display that scripts/test.sh
# starts (skipped without one): the CLAP test host and jalv for LV2.
if(TARGET korvane-clap AND TARGET korvane_clap_editor_host)
  add_test(NAME editor_clap_screenshot
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor_clap.sh $<TARGET_FILE:korvane_clap_editor_host> $<TARGET_FILE:korvane-clap>
            ${PROJECT_BINARY_DIR}/test-work/editor-clap)
  set_tests_properties(editor_clap_screenshot PROPERTIES LABELS "editor;integration" SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
if(TARGET korvane-lv2)
  add_test(NAME editor_lv2_jalv_screenshot
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor_jalv.sh ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-jalv)
  set_tests_properties(editor_lv2_jalv_screenshot PROPERTIES LABELS "editor;integration" SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()

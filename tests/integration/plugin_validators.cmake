# The validators of hosts' makers on the three deliverables. They run alone:
# clap-validator warns about a scan that takes over 100 ms, which only a
# loaded machine makes it do. scripts/test.sh runs them after everything else.
if(TARGET korvane-lv2 AND TARGET korvane-vst3 AND TARGET korvane-clap)
  add_library(korvane_lv2lint_run_thread MODULE ${CMAKE_CURRENT_LIST_DIR}/lv2lint_run_thread.c)
  target_link_libraries(korvane_lv2lint_run_thread PRIVATE ${CMAKE_DL_LIBS})
  # It stands in for the C library's functions, so they must be seen.
  set_target_properties(korvane_lv2lint_run_thread PROPERTIES C_VISIBILITY_PRESET default)
  add_test(NAME plugin_validators
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/plugin_validators.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
            ${PROJECT_BINARY_DIR}/test-work/plugin-validators $<TARGET_FILE:korvane_lv2lint_run_thread>)
  set_tests_properties(plugin_validators PROPERTIES
    LABELS "validators;integration" RUN_SERIAL TRUE SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()

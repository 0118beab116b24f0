# Each allocation of the editor's fails in turn while the CLAP editor is built,
# shown and drawn and while the VST3 editor view is attached, in hosts of the
# project's on an X server of its own.
find_program(KORVANE_XVFB Xvfb)
if(TARGET korvane-clap AND TARGET korvane-vst3 AND KORVANE_XVFB)
  find_package(X11 REQUIRED)
  add_executable(korvane_editor_allocation_failures
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/vst3_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/failing_allocations.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/editor_allocation_failures.cpp)
  target_include_directories(korvane_editor_allocation_failures SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_link_libraries(korvane_editor_allocation_failures PRIVATE X11::X11 ${CMAKE_DL_LIBS})
  add_dependencies(korvane_editor_allocation_failures korvane-clap korvane-vst3)
  add_test(NAME editor_allocation_failures
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor/allocation_failures.sh
            $<TARGET_FILE:korvane_editor_allocation_failures> $<TARGET_FILE:korvane-clap> $<TARGET_FILE:korvane-vst3>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-allocation-failures)
  set_tests_properties(editor_allocation_failures PROPERTIES LABELS "editor;integration" TIMEOUT 300)
endif()

# Keys that a VST3 host forwards through the view's onKeyDown, typed into the
# editor of the built korvane.vst3 in a host window on an X server.
find_program(KORVANE_XVFB Xvfb)
if(TARGET korvane-vst3 AND KORVANE_XVFB)
  find_package(X11 REQUIRED)
  add_executable(korvane_vst3_editor_keys
    ${PROJECT_SOURCE_DIR}/tests/host/vst3_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/vst3_editor_keys.cpp)
  target_include_directories(korvane_vst3_editor_keys SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_compile_definitions(korvane_vst3_editor_keys PRIVATE KORVANE_VST3_FILE="$<TARGET_FILE:korvane-vst3>")
  target_link_libraries(korvane_vst3_editor_keys PRIVATE X11::X11 GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  add_dependencies(korvane_vst3_editor_keys korvane-vst3)
  add_test(NAME editor_vst3_forwarded_keys
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor/vst3_keys.sh $<TARGET_FILE:korvane_vst3_editor_keys>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-vst3-keys)
  set_tests_properties(editor_vst3_forwarded_keys PROPERTIES LABELS "vst3;editor;integration" TIMEOUT 120)
endif()

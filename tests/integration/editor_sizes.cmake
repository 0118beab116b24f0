# The CLAP editor's window sizes at the desktop scale factors 1, 1.5, 2 and
# 2.5, each in a host of the project's on an X server of its own.
find_program(KORVANE_XVFB Xvfb)
if(TARGET korvane-clap AND KORVANE_XVFB)
  find_package(X11 REQUIRED)
  add_executable(korvane_clap_editor_sizes
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/clap_editor_sizes.cpp)
  target_include_directories(korvane_clap_editor_sizes SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_link_libraries(korvane_clap_editor_sizes PRIVATE X11::X11 ${CMAKE_DL_LIBS})
  add_dependencies(korvane_clap_editor_sizes korvane-clap)
  foreach(scale 1 1.5 2 2.5)
    add_test(NAME editor_clap_sizes_x${scale}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor/clap_sizes.sh
              $<TARGET_FILE:korvane_clap_editor_sizes> $<TARGET_FILE:korvane-clap>
              ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-sizes-x${scale} ${scale})
    set_tests_properties(editor_clap_sizes_x${scale} PROPERTIES LABELS "editor;integration" TIMEOUT 180)
  endforeach()
endif()

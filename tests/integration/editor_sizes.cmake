# The editor's window sizes at the desktop scale factors 1, 1.5, 2 and 2.5,
# each in a host of the project's on an X server of its own: the CLAP editor's
# sizes through opening, zoom, views and host resizes, the VST3 view's answers
# to a host's size checks.
find_program(KORVANE_XVFB Xvfb)
if(KORVANE_XVFB)
  find_package(X11 REQUIRED)
endif()

foreach(format clap vst3)
  if(NOT TARGET korvane-${format} OR NOT KORVANE_XVFB)
    continue()
  endif()
  set(sizes_host korvane_${format}_editor_sizes)
  add_executable(${sizes_host}
    ${PROJECT_SOURCE_DIR}/tests/host/${format}_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/${format}_editor_sizes.cpp)
  target_include_directories(${sizes_host} SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_link_libraries(${sizes_host} PRIVATE X11::X11 ${CMAKE_DL_LIBS})
  add_dependencies(${sizes_host} korvane-${format})
  foreach(scale 1 1.5 2 2.5)
    add_test(NAME editor_${format}_sizes_x${scale}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor/sizes.sh
              $<TARGET_FILE:${sizes_host}> $<TARGET_FILE:korvane-${format}>
              ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-${format}-sizes-x${scale} ${scale})
    set_tests_properties(editor_${format}_sizes_x${scale} PROPERTIES LABELS "editor;integration" TIMEOUT 180)
  endforeach()
endforeach()

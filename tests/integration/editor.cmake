# The editor in the real deliverables under an X server of its own: the CLAP
# deliverable in the project's editor session host, the LV2 deliverable in
# jalv. Screenshots are compared with tests/editor-references/ (regenerate
# with scripts/update-editor-references.sh); xdotool does the clicking.
find_program(KORVANE_XVFB Xvfb)
find_program(KORVANE_XDOTOOL xdotool)
find_program(KORVANE_IMAGEMAGICK_COMPARE compare)
if(TARGET korvane-clap AND KORVANE_XVFB AND KORVANE_XDOTOOL AND KORVANE_IMAGEMAGICK_COMPARE)
  find_package(X11 REQUIRED)
  add_executable(korvane_clap_editor_session
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/clap_editor_session.cpp)
  target_include_directories(korvane_clap_editor_session SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_link_libraries(korvane_clap_editor_session PRIVATE X11::X11 X11::Xdamage ${CMAKE_DL_LIBS})
  add_dependencies(korvane_clap_editor_session korvane-clap)

  add_test(NAME editor_clap_screenshot
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor_clap.sh $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_BINARY_DIR}/test-work/editor-clap)
  set_tests_properties(editor_clap_screenshot PROPERTIES LABELS "editor;integration" TIMEOUT 120)

  if(KORVANE_BUILD_BENCH)
    find_package(benchmark REQUIRED)
    add_executable(editor_idle_cpu_bench ${PROJECT_SOURCE_DIR}/bench/editor/idle_cpu_bench.cpp)
    target_compile_definitions(editor_idle_cpu_bench PRIVATE
      KORVANE_SESSION_HOST="$<TARGET_FILE:korvane_clap_editor_session>" KORVANE_CLAP_FILE="$<TARGET_FILE:korvane-clap>")
    target_link_libraries(editor_idle_cpu_bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
    add_dependencies(editor_idle_cpu_bench korvane_clap_editor_session)
  endif()

  foreach(scenario clicks screens languages repaints)
    add_test(NAME editor_clap_${scenario}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor/clap_${scenario}.sh
              $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
              ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-${scenario})
    set_tests_properties(editor_clap_${scenario} PROPERTIES LABELS "editor;integration" TIMEOUT 120)
  endforeach()

  find_program(KORVANE_JALV jalv.gtk3)
  find_program(KORVANE_JACKD jackd)
  if(TARGET korvane-lv2 AND KORVANE_JALV AND KORVANE_JACKD)
    add_test(NAME editor_lv2_jalv
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor/lv2_jalv.sh ${PROJECT_BINARY_DIR}/bin ${PROJECT_SOURCE_DIR}
              ${PROJECT_BINARY_DIR}/test-work/editor-lv2)
    # JACK servers of parallel tests get in each other's way.
    set_tests_properties(editor_lv2_jalv PROPERTIES LABELS "editor;integration" TIMEOUT 120 RESOURCE_LOCK jack)
  endif()
endif()

# Counting end to end in the real deliverables: time counted in the CLAP
# editor survives saving and reloading, in the CLAP test host and in headless
# Ardour, and of two instances in one host only the primary one counts.
# Needs the editor session host of editor.cmake.
if(TARGET korvane_clap_editor_session)
  add_executable(korvane_clap_pair_session
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/clap_pair_session.cpp)
  target_include_directories(korvane_clap_pair_session SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_link_libraries(korvane_clap_pair_session PRIVATE X11::X11 ${CMAKE_DL_LIBS})
  add_dependencies(korvane_clap_pair_session korvane-clap)

  set(korvane_counted_state ${PROJECT_BINARY_DIR}/test-work/counting-clap-reload/running.txt)
  add_test(NAME counting_clap_reload
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/counting/clap_reload.sh
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/counting-clap-reload)
  set_tests_properties(counting_clap_reload PROPERTIES
    LABELS "clap;editor;integration" TIMEOUT 60 FIXTURES_SETUP korvane_counted_state)

  add_test(NAME counting_clap_two_instances
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/counting/clap_two_instances.sh
            $<TARGET_FILE:korvane_clap_pair_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/counting-clap-two-instances)
  set_tests_properties(counting_clap_two_instances PROPERTIES LABELS "clap;editor;integration" TIMEOUT 60)
endif()

# The state counted above, in the LV2 and VST3 deliverables in headless
# Ardour. The state container is rewritten with Debian's python3.
find_program(KORVANE_ARDOUR_LUA ardour7-lua)
find_program(KORVANE_COUNTING_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(TARGET korvane_clap_editor_session AND TARGET korvane-lv2 AND TARGET korvane-vst3 AND KORVANE_ARDOUR_LUA
   AND KORVANE_COUNTING_PYTHON3)
  foreach(format lv2 vst3)
    add_test(NAME counting_ardour_reload_${format}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/counting/ardour_reload.sh ${format} ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              ${PROJECT_BINARY_DIR}/test-work/counting-ardour-${format} ${KORVANE_COUNTING_PYTHON3}
              ${korvane_counted_state})
    set_tests_properties(counting_ardour_reload_${format} PROPERTIES
      LABELS "ardour;integration" TIMEOUT 60 FIXTURES_REQUIRED korvane_counted_state)
  endforeach()
endif()

# The host-window search against an X server that asks for the display's
# cookie.
find_program(KORVANE_XVFB Xvfb)
find_program(KORVANE_XAUTH xauth)
if(TARGET host_window_test AND KORVANE_XVFB AND KORVANE_XAUTH)
  add_test(NAME probe_cookie
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/probe_cookie.sh $<TARGET_FILE:host_window_test>
            ${PROJECT_BINARY_DIR}/test-work/probe-cookie)
  set_tests_properties(probe_cookie PROPERTIES LABELS "integration" TIMEOUT 60)
endif()

# Headless Ardour loads the LV2 and the VST3 deliverable, rolls, saves and
# reloads a session.
find_program(KORVANE_ARDOUR_LUA ardour7-lua)
if(TARGET korvane-lv2 AND TARGET korvane-vst3 AND KORVANE_ARDOUR_LUA)
  foreach(format lv2 vst3)
    add_test(NAME ardour_session_${format}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/ardour_session.sh ${format} ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              ${PROJECT_BINARY_DIR}/test-work/ardour-${format})
    set_tests_properties(ardour_session_${format} PROPERTIES LABELS "ardour;integration" TIMEOUT 300)
  endforeach()
endif()

# Notes that Debian's Turtle reader refuses or misreads, through two reloads;
# the state is rewritten with Debian's python3.
find_program(KORVANE_ARDOUR_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(TARGET korvane-lv2 AND TARGET korvane-vst3 AND KORVANE_ARDOUR_LUA AND KORVANE_ARDOUR_PYTHON3)
  foreach(format lv2 vst3)
    add_test(NAME ardour_state_texts_${format}
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/ardour_state_texts.sh ${format} ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
              ${PROJECT_BINARY_DIR}/test-work/ardour-texts-${format} ${KORVANE_ARDOUR_PYTHON3})
    set_tests_properties(ardour_state_texts_${format} PROPERTIES LABELS "ardour;integration" TIMEOUT 300)
  endforeach()
endif()

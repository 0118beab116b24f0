# The LV2 Turtle files, generated at build time, pass sord_validate.
find_program(KORVANE_SORD_VALIDATE sord_validate)
if(TARGET korvane-lv2 AND KORVANE_SORD_VALIDATE)
  add_test(NAME lv2_turtle_valid COMMAND ${CMAKE_CURRENT_LIST_DIR}/lv2_turtle.sh ${PROJECT_BINARY_DIR}/bin/korvane.lv2)
  set_tests_properties(lv2_turtle_valid PROPERTIES LABELS "lv2;integration")
endif()

# The editor's file chooser client on a private session bus of the test's
# own, against peers that misbehave. Built from the client's own sources, so
# that it runs in every build tree, the sanitizer ones included.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KORVANE_TEST_DBUS QUIET IMPORTED_TARGET dbus-1)
find_program(KORVANE_DBUS_DAEMON dbus-daemon)
if(KORVANE_TEST_DBUS_FOUND AND KORVANE_DBUS_DAEMON)
  add_executable(portal_file_chooser_test ${CMAKE_CURRENT_LIST_DIR}/portal/file_chooser_test.cpp
                 ${PROJECT_SOURCE_DIR}/editor/portal_file_chooser.cpp ${PROJECT_SOURCE_DIR}/editor/portal_messages.cpp
                 ${PROJECT_SOURCE_DIR}/editor/portal_bus_opening.cpp)
  target_link_libraries(portal_file_chooser_test PRIVATE korvane_editor_logic PkgConfig::KORVANE_TEST_DBUS
                        GTest::gtest GTest::gtest_main)
  target_compile_definitions(portal_file_chooser_test PRIVATE KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(portal_file_chooser_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT 60)
endif()

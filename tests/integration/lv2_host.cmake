# The built LV2 deliverable loaded through its lv2_descriptor like a host
# does. Without glibc's cache of ended threads' stacks a new thread needs new
# address space, which a test can then deny.
if(TARGET korvane-lv2)
  add_executable(korvane_lv2_host_test
    ${PROJECT_SOURCE_DIR}/tests/host/lv2_host_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/failing_allocations.cpp)
  target_include_directories(korvane_lv2_host_test SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_compile_definitions(korvane_lv2_host_test PRIVATE KORVANE_LV2_FILE="$<TARGET_FILE:korvane-lv2>")
  target_link_libraries(korvane_lv2_host_test PRIVATE GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  add_dependencies(korvane_lv2_host_test korvane-lv2)
  gtest_discover_tests(korvane_lv2_host_test DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS lv2 ENVIRONMENT_MODIFICATION
    "DISPLAY=unset:;GLIBC_TUNABLES=set:glibc.pthread.stack_cache_size=0")
endif()

# A small LV2 host on lilv, the library Debian's LV2 hosts save and reopen the
# state with; it checks the LV2 deliverable against the CLAP one.
pkg_check_modules(LILV IMPORTED_TARGET lilv-0)
if(TARGET korvane-lv2 AND TARGET korvane-clap AND LILV_FOUND)
  add_executable(korvane_lv2_lilv_state_test
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/lv2_lilv_state_test.cpp)
  target_include_directories(korvane_lv2_lilv_state_test SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_compile_definitions(korvane_lv2_lilv_state_test PRIVATE
    KORVANE_LV2_BUNDLE="$<TARGET_FILE_DIR:korvane-lv2>" KORVANE_CLAP_FILE="$<TARGET_FILE:korvane-clap>")
  target_link_libraries(korvane_lv2_lilv_state_test PRIVATE GTest::gtest GTest::gtest_main PkgConfig::LILV
    ${CMAKE_DL_LIBS} Threads::Threads)
  add_dependencies(korvane_lv2_lilv_state_test korvane-lv2 korvane-clap)
  gtest_discover_tests(korvane_lv2_lilv_state_test DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS lv2 ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
endif()

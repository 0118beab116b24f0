# The project's own CLAP host loads the built korvane.clap through clap_entry.
if(TARGET korvane-clap)
  add_executable(korvane_clap_host_test
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/clap_host_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/failing_allocations.cpp)
  target_include_directories(korvane_clap_host_test SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_compile_definitions(korvane_clap_host_test PRIVATE KORVANE_CLAP_FILE="$<TARGET_FILE:korvane-clap>")
  target_link_libraries(korvane_clap_host_test PRIVATE GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS} Threads::Threads)
  add_dependencies(korvane_clap_host_test korvane-clap)
  # Without a display the worker's tick skips the host-window probe, so the
  # tests see only the plug-in's own timing. Without glibc's cache of ended
  # threads' stacks a new thread needs new address space, which a test can
  # then deny.
  gtest_discover_tests(korvane_clap_host_test DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS clap ENVIRONMENT_MODIFICATION
    "DISPLAY=unset:;GLIBC_TUNABLES=set:glibc.pthread.stack_cache_size=0")
endif()

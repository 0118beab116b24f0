# The built VST3 deliverable loaded through its GetPluginFactory like a host
# does. Without glibc's cache of ended threads' stacks a new thread needs new
# address space, which a test can then deny.
if(TARGET korvane-vst3)
  add_executable(korvane_vst3_host_test
    ${PROJECT_SOURCE_DIR}/tests/host/vst3_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/vst3_host_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/failing_allocations.cpp)
  target_include_directories(korvane_vst3_host_test SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_compile_definitions(korvane_vst3_host_test PRIVATE
    KORVANE_VST3_FILE="$<TARGET_FILE:korvane-vst3>")
  target_link_libraries(korvane_vst3_host_test PRIVATE GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  add_dependencies(korvane_vst3_host_test korvane-vst3)
  gtest_discover_tests(korvane_vst3_host_test DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS vst3 ENVIRONMENT_MODIFICATION
    "DISPLAY=unset:;GLIBC_TUNABLES=set:glibc.pthread.stack_cache_size=0")
endif()

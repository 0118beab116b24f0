# The project's CLAP host destroys korvane.clap while its host-window probe
# waits on an X server that never answers.
if(TARGET korvane-clap)
  add_executable(korvane_clap_probe_test
    ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp
    ${PROJECT_SOURCE_DIR}/tests/host/clap_probe_test.cpp)
  target_include_directories(korvane_clap_probe_test SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_include_directories(korvane_clap_probe_test PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(korvane_clap_probe_test PRIVATE KORVANE_CLAP_FILE="$<TARGET_FILE:korvane-clap>")
  target_link_libraries(korvane_clap_probe_test PRIVATE GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS} Threads::Threads)
  add_dependencies(korvane_clap_probe_test korvane-clap)
  gtest_discover_tests(korvane_clap_probe_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS clap)
endif()

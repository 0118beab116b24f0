# Benchmarks that measure the built CLAP deliverable through the project's
# test host.
if(TARGET korvane-clap)
  target_sources(worker_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/host/clap_test_host.cpp)
  target_include_directories(worker_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/host)
  target_include_directories(worker_bench SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)
  target_compile_definitions(worker_bench PRIVATE KORVANE_CLAP_FILE="$<TARGET_FILE:korvane-clap>")
  target_link_libraries(worker_bench PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(worker_bench korvane-clap)
else()
  # Without the deliverable there is nothing for it to measure.
  set_target_properties(worker_bench PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

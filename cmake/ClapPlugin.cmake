# DPF 1.6's CMake knows no CLAP target; this mirrors its dpf__build_vst3 with
# the "clap" plug-in and UI mains and the clap export list.
#
# The framework's clap_entry is compiled under another name and reaches the
# host only through the project's adapter (plugin/clap/), which defines the
# exported clap_entry around it.

function(korvane_add_clap_plugin NAME DGL_LIBRARY)
  dpf__add_module("${NAME}-clap")
  dpf__add_plugin_main("${NAME}-clap" "clap")
  dpf__add_ui_main("${NAME}-clap" "clap" "${DGL_LIBRARY}")
  dpf__set_module_export_list("${NAME}-clap" "clap")
  target_compile_definitions("${NAME}-clap" PRIVATE clap_entry=korvane_dpf_clap_entry)

  file(GLOB adapter_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugin/clap/*.cpp)
  add_library("${NAME}-clap-adapter" OBJECT ${adapter_sources})
  set_target_properties("${NAME}-clap-adapter" PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
  target_link_libraries("${NAME}-clap-adapter" PRIVATE "${NAME}")
  target_include_directories("${NAME}-clap-adapter" SYSTEM PRIVATE "${DPF_ROOT_DIR}/distrho/src")

  target_sources("${NAME}-clap" PRIVATE $<TARGET_OBJECTS:${NAME}-clap-adapter>)
  target_link_libraries("${NAME}-clap" PRIVATE "${NAME}-dsp" "${NAME}-ui")
  set_target_properties("${NAME}-clap" PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin/$<0:>"
    ARCHIVE_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/obj/clap/$<0:>"
    OUTPUT_NAME "${NAME}"
    PREFIX ""
    SUFFIX ".clap")
endfunction()

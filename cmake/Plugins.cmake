# The three deliverables (korvane-vst3, korvane-lv2, korvane-clap) built with
# DPF, used in place from Debian's dpf-source.

set(KORVANE_DPF_DIR /usr/share/dpf CACHE PATH "DPF source tree")
if(NOT EXISTS ${KORVANE_DPF_DIR}/cmake/DPF-plugin.cmake)
  message(FATAL_ERROR "DPF not found at ${KORVANE_DPF_DIR} (Debian package dpf-source)")
endif()
add_subdirectory(${KORVANE_DPF_DIR} ${CMAKE_BINARY_DIR}/dpf EXCLUDE_FROM_ALL)

include(${CMAKE_CURRENT_LIST_DIR}/ClapPlugin.cmake)

find_package(PkgConfig REQUIRED)
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)

# New files in plugin/ and editor/ join the build without CMake edits.
file(GLOB KORVANE_PLUGIN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugin/*.cpp)
file(GLOB KORVANE_EDITOR_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/editor/*.cpp)

dpf_add_plugin(korvane
  TARGETS lv2 vst3
  UI_TYPE opengl
  MONOLITHIC
  FILES_DSP ${KORVANE_PLUGIN_SOURCES}
  FILES_UI ${KORVANE_EDITOR_SOURCES})
korvane_add_clap_plugin(korvane dgl-opengl)

# The framework's lv2_descriptor and lv2ui_descriptor are compiled under other
# names; plugin/lv2/ exports the ones the host calls, which let no exception
# out and check every state save and restore.
target_compile_definitions(korvane-lv2 PRIVATE lv2_descriptor=korvane_dpf_lv2_descriptor
                                               lv2ui_descriptor=korvane_dpf_lv2ui_descriptor)
file(GLOB KORVANE_LV2_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugin/lv2/*.cpp)
target_sources(korvane-lv2 PRIVATE ${KORVANE_LV2_SOURCES})
target_include_directories(korvane-lv2 SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)

# Likewise GetPluginFactory and ModuleEntry: plugin/vst3/ exports the ones the
# host calls, which let no exception out, and whose editor views keep the
# canvas ratio on host resizes.
target_compile_definitions(korvane-vst3 PRIVATE GetPluginFactory=korvane_dpf_GetPluginFactory
                                                ModuleEntry=korvane_dpf_ModuleEntry)
file(GLOB KORVANE_VST3_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugin/vst3/*.cpp)
target_sources(korvane-vst3 PRIVATE ${KORVANE_VST3_SOURCES})
target_include_directories(korvane-vst3 SYSTEM PRIVATE ${DPF_ROOT_DIR}/distrho/src)

# DistrhoPluginInfo.h is found by DPF's own sources through this path.
target_include_directories(korvane PUBLIC ${PROJECT_SOURCE_DIR}/plugin ${PROJECT_SOURCE_DIR})
# Warnings in the framework's headers are not ours to fix.
target_include_directories(korvane SYSTEM PUBLIC ${DPF_ROOT_DIR}/distrho ${DPF_ROOT_DIR}/dgl)
target_link_libraries(korvane PUBLIC korvane_reports korvane_core korvane_i18n)

# The editor asks the desktop's file chooser portal over D-Bus itself. DGL's
# own dialog serves only to open a file when there is no portal, so it is
# built without D-Bus and goes straight to its X11 dialog.
target_link_libraries(korvane-ui PUBLIC PkgConfig::DBUS korvane_editor_logic)

# DPF's Makefiles build NanoVG's offscreen framebuffer helpers on request
# (USE_NANOVG_FBO); its CMake never does. The editor keeps its layers in one.
target_compile_definitions(dgl-opengl PRIVATE DGL_USE_NANOVG_FBO)

include(${CMAKE_CURRENT_LIST_DIR}/FontData.cmake)
korvane_embed_fonts(korvane-ui ${PROJECT_SOURCE_DIR}/editor/font_data.cpp ${PROJECT_SOURCE_DIR}/resources/fonts)

set(KORVANE_DELIVERABLES korvane-vst3 korvane-lv2 korvane-clap)
foreach(deliverable ${KORVANE_DELIVERABLES})
  # An undefined symbol must fail the link, not the host's dlopen. The C++
  # runtime goes inside, so that hosts need only the system's C libraries.
  target_link_options(${deliverable} PRIVATE -Wl,--no-undefined -static-libstdc++ -static-libgcc)
endforeach()

# These targets compile only the framework's own sources; its warnings are
# not ours to fix.
foreach(framework_target ${KORVANE_DELIVERABLES} dgl-opengl lv2_ttl_generator)
  get_target_property(options ${framework_target} COMPILE_OPTIONS)
  if(options)
    list(REMOVE_ITEM options -Wall -Wextra)
    set_property(TARGET ${framework_target} PROPERTY COMPILE_OPTIONS ${options})
  endif()
endforeach()

# `cmake --install BUILD --prefix DIR` puts the bundles where hosts look for
# them below a home directory: DIR/.vst3, DIR/.lv2, DIR/.clap.
install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/korvane.vst3 DESTINATION .vst3 COMPONENT plugins USE_SOURCE_PERMISSIONS)
install(DIRECTORY ${PROJECT_BINARY_DIR}/bin/korvane.lv2 DESTINATION .lv2 COMPONENT plugins USE_SOURCE_PERMISSIONS)
install(FILES ${PROJECT_BINARY_DIR}/bin/korvane.clap DESTINATION .clap COMPONENT plugins)

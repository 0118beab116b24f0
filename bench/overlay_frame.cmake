# The overlay frame draws with the editor's painters into a GL context, so it
# links the editor's framework library; without the deliverables there is
# nothing to draw with.
if(TARGET korvane-ui)
  find_package(X11 REQUIRED)
  target_sources(overlay_frame_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gl_context.cpp)
  target_link_libraries(overlay_frame_bench PRIVATE korvane-ui korvane_editor_logic X11::X11 ${OPENGL_gl_LIBRARY})
  target_include_directories(overlay_frame_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
else()
  set_target_properties(overlay_frame_bench PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

# The font files are assembled into the editor with .incbin; the build must
# know that the object depends on them.
function(korvane_embed_fonts TARGET SOURCE FONT_DIR)
  file(GLOB font_files CONFIGURE_DEPENDS ${FONT_DIR}/*.ttf)
  set_property(SOURCE ${SOURCE} TARGET_DIRECTORY ${TARGET} APPEND PROPERTY OBJECT_DEPENDS ${font_files})
  set_property(SOURCE ${SOURCE} TARGET_DIRECTORY ${TARGET} APPEND PROPERTY COMPILE_DEFINITIONS KORVANE_FONT_DIR="${FONT_DIR}")
endfunction()

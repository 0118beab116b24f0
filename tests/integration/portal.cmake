# The editor's file chooser client against Debian's real xdg-desktop-portal
# with its GTK backend, on a private session bus under an X server of the
# test's own: an export saved in the GTK dialog.
find_program(KORVANE_XDG_DESKTOP_PORTAL xdg-desktop-portal PATHS /usr/libexec NO_DEFAULT_PATH)
find_program(KORVANE_XDG_DESKTOP_PORTAL_GTK xdg-desktop-portal-gtk PATHS /usr/libexec NO_DEFAULT_PATH)
find_program(KORVANE_DBUS_DAEMON dbus-daemon)
if(TARGET korvane_clap_editor_session AND KORVANE_DBUS_DAEMON AND KORVANE_XDG_DESKTOP_PORTAL AND
   KORVANE_XDG_DESKTOP_PORTAL_GTK)
  add_test(NAME editor_clap_real_portal
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/portal/real_portal.sh
            $<TARGET_FILE:korvane_clap_editor_session> $<TARGET_FILE:korvane-clap>
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/test-work/editor-clap-real-portal)
  set_tests_properties(editor_clap_real_portal PROPERTIES LABELS "editor;integration" TIMEOUT 120)
endif()

# Four member processes with two instances each share one team file for a
# minute, once as they are and once with one member killed half-way.

add_executable(team_sync_stress ${CMAKE_CURRENT_LIST_DIR}/team_sync_stress.cpp)
target_link_libraries(team_sync_stress PRIVATE korvane_core korvane_i18n)

add_test(NAME team_sync_four_members
         COMMAND team_sync_stress run ${CMAKE_CURRENT_BINARY_DIR}/team-sync-four 60)
add_test(NAME team_sync_member_killed
         COMMAND team_sync_stress run ${CMAKE_CURRENT_BINARY_DIR}/team-sync-killed 60 kill)
set_tests_properties(team_sync_four_members team_sync_member_killed PROPERTIES LABELS "integration;stress" TIMEOUT 300)

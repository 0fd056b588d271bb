# The planted race, built for ThreadSanitizer only: the run passes when TSan reports the race in our
# own code while the suppressions file (used by the tsan preset) is in force.
if(FENNIC_SANITIZE MATCHES "thread")
  add_executable(fennic_planted_race ${CMAKE_CURRENT_LIST_DIR}/plantedRace.cpp)
  target_include_directories(fennic_planted_race PRIVATE ${PROJECT_SOURCE_DIR})
  fennic_program(fennic_planted_race)
  add_test(NAME tsan.PlantedRaceIsCaught COMMAND fennic_planted_race)
  set_tests_properties(tsan.PlantedRaceIsCaught PROPERTIES LABELS sanitizers
      ENVIRONMENT "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp"
      PASS_REGULAR_EXPRESSION "SUMMARY: ThreadSanitizer: data race [^\n]*plantedRace.cpp")
endif()

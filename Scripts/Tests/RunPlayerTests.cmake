# Runs `PLAYER --run-tests ASSEMBLY --data DATA [ARGS...]` and checks its exit code and output:
# the count line EXPECT_LINE when given, and the text EXPECT_ONCE exactly once when given.
# FRESH_DIR, when given, is removed first (a data home that starts empty).
if(DEFINED FRESH_DIR)
  file(REMOVE_RECURSE ${FRESH_DIR})
endif()
execute_process(
  COMMAND env ${ENV} ${PLAYER} --run-tests ${ASSEMBLY} --data ${DATA} ${ARGS}
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}${err}")
if(DEFINED EXPECT_LINE)
  string(REGEX MATCH "(^|\n)${EXPECT_LINE}\n" line "${out}")
  if(NOT line)
    message(FATAL_ERROR "the count line \"${EXPECT_LINE}\" is missing")
  endif()
endif()
if(DEFINED EXPECT_ONCE)
  string(REGEX MATCHALL "${EXPECT_ONCE}" found "${out}")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "\"${EXPECT_ONCE}\" appears ${count} times, expected once")
  endif()
endif()
if(NOT exit_code EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit code ${exit_code}, expected ${EXPECT_EXIT}")
endif()

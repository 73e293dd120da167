# Runs `PLAYER --run-tests ASSEMBLY --data DATA` and checks its count line and exit code.
execute_process(
  COMMAND env ${ENV} ${PLAYER} --run-tests ${ASSEMBLY} --data ${DATA}
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}${err}")
string(REGEX MATCH "(^|\n)${EXPECT_LINE}\n" line "${out}")
if(NOT line)
  message(FATAL_ERROR "the count line \"${EXPECT_LINE}\" is missing")
endif()
if(NOT exit_code EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "exit code ${exit_code}, expected ${EXPECT_EXIT}")
endif()

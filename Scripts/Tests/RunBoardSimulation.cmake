# Runs `PLAYER --data DATA --board-sim ARGS...` RUNS times (default 2) and checks that each run
# exits with 0, prints its runs (header, moves, result, board) and that every process printed
# the same runs; EXPECT_MOVES, when given, is the number of move lines expected, and
# EXPECT_RESULT a text the result line must hold.
separate_arguments(sim_args UNIX_COMMAND "${ARGS}")
if(NOT DEFINED RUNS)
  set(RUNS 2)
endif()
set(first "")
foreach(i RANGE 1 ${RUNS})
  execute_process(
    COMMAND env ${ENV} ${PLAYER} --data ${DATA} --board-sim ${sim_args}
    RESULT_VARIABLE exit_code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT exit_code EQUAL 0)
    message(FATAL_ERROR "process ${i}: exit code ${exit_code}\n${out}${err}")
  endif()
  string(REGEX MATCHALL "(^|\n)(run|move|result|board)[^\n]*" lines "${out}")
  string(JOIN "\n" runs ${lines})
  if(NOT runs MATCHES "result stop=")
    message(FATAL_ERROR "process ${i} printed no result\n${out}${err}")
  endif()
  if(i EQUAL 1)
    set(first "${runs}")
    message("${runs}")
  elseif(NOT runs STREQUAL first)
    message(FATAL_ERROR "process ${i} printed other runs than process 1:\n${runs}")
  endif()
endforeach()
if(DEFINED EXPECT_MOVES)
  string(REGEX MATCHALL "\nmove " moves "\n${first}")
  list(LENGTH moves count)
  if(NOT count EQUAL EXPECT_MOVES)
    message(FATAL_ERROR "${count} move lines, expected ${EXPECT_MOVES}")
  endif()
endif()
if(DEFINED EXPECT_RESULT AND NOT first MATCHES "${EXPECT_RESULT}")
  message(FATAL_ERROR "no result with \"${EXPECT_RESULT}\":\n${first}")
endif()

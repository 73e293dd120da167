# A served board simulation against separate processes: `PLAYER --data DATA --board-sim LEVEL
# --serve` reads the lines of INPUT on its standard input, which hand it two blocks of runs
# with bad lines between and after them; it must print the same runs as one process per block
# (`--first-seed K --runs N`), in the order handed, each block followed by its "served" line,
# answer each bad line with one "refused:" line naming it, and exit with 0 once its input ends.
# INPUT's lines are separated by "|"; BLOCKS lists the blocks as FIRST:COUNT pairs; REFUSED is
# the number of bad lines.
separate_arguments(blocks UNIX_COMMAND "${BLOCKS}")
string(REPLACE "|" "\n" input "${INPUT}\n")
set(input_file "${CMAKE_CURRENT_BINARY_DIR}/served-input-${LEVEL}.txt")
file(WRITE "${input_file}" "${input}")
execute_process(
  COMMAND env ${ENV} ${PLAYER} --data ${DATA} --board-sim ${LEVEL} --serve --moves 30
  INPUT_FILE "${input_file}"
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE served
  ERROR_VARIABLE err)
file(REMOVE "${input_file}")
if(NOT exit_code EQUAL 0)
  message(FATAL_ERROR "the served process: exit code ${exit_code}\n${served}${err}")
endif()
set(expected "")
foreach(block ${blocks})
  string(REPLACE ":" ";" pair "${block}")
  list(GET pair 0 first)
  list(GET pair 1 count)
  execute_process(
    COMMAND env ${ENV} ${PLAYER} --data ${DATA} --board-sim ${LEVEL} --first-seed ${first} --runs ${count} --moves 30
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the process of block ${block}: exit code ${code}\n${out}${err}")
  endif()
  string(REGEX MATCHALL "(^|\n)(run|move|result|board)[^\n]*" lines "${out}")
  string(JOIN "\n" runs ${lines})
  string(APPEND expected "${runs}\nserved ${first} ${count}")
endforeach()
string(REGEX MATCHALL "(^|\n)(run|move|result|board|served)[^\n]*" lines "${served}")
string(JOIN "\n" runs ${lines})
# The matches keep the line break before them: compare the lines, not the breaks.
string(REGEX REPLACE "\n+" "\n" runs "${runs}")
string(REGEX REPLACE "\n+" "\n" expected "${expected}")
if(NOT runs STREQUAL expected)
  message(FATAL_ERROR "the served process printed other runs than one process a block:\n${runs}\n---- expected\n${expected}")
endif()
string(REGEX MATCHALL "\nrefused: [^\n]*" refusals "\n${served}")
list(LENGTH refusals count)
if(NOT count EQUAL REFUSED)
  message(FATAL_ERROR "${count} refusals, expected ${REFUSED}:\n${served}")
endif()
if(served MATCHES "Exception")
  message(FATAL_ERROR "the served process logged an exception\n${served}${err}")
endif()

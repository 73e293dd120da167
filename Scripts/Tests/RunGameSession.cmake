# Runs the player headless on the test bundle in SCENE (a GameLevelStarter scene) at 640x1136
# for FRAMES frames with the input timeline TIMELINE, from an empty data home HOME, and checks
# that it exits with 0 and that its output has each line of EXPECT (regular expressions
# separated by "@@") in that order.
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME})
execute_process(
  COMMAND env ${ENV} XDG_DATA_HOME=${HOME} ${PLAYER} --headless --data ${DATA} --scene ${SCENE} --screen 640x1136
          --frames ${FRAMES} --input ${TIMELINE}
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE ${HOME})
string(REGEX MATCHALL "(^|\n)(hud state|tutorial step|level won|level lost|game lives|The level cannot be played)[^\n]*" lines "${out}")
string(JOIN "" log ${lines})
message("${log}")
if(NOT exit_code EQUAL 0)
  message(FATAL_ERROR "exit code ${exit_code}\n${out}${err}")
endif()
string(REPLACE "@@" ";" expected "${EXPECT}")
set(rest "${log}")
foreach(e ${expected})
  string(REGEX MATCH "\n${e}[^\n]*" found "${rest}")
  if(NOT found)
    message(FATAL_ERROR "no line \"${e}\" after the lines matched before it in:${log}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()

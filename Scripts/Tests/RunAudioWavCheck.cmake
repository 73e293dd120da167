# Runs `PLAYER --headless --frames FRAMES --data DATA ARGS --audio-wav WAV` and checks that the
# mixed sound is not silent: some 16-bit sample after the 44-byte header reaches MIN_LEVEL
# (read with PYTHON).
file(REMOVE ${WAV})
execute_process(
  COMMAND env ${ENV} ${PLAYER} --headless --frames ${FRAMES} --data ${DATA} ${ARGS} --audio-wav ${WAV}
  RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT exit_code EQUAL 0)
  message(FATAL_ERROR "the player ended with ${exit_code}:\n${out}${err}")
endif()
file(SIZE ${WAV} size)
if(size LESS 1000)
  message(FATAL_ERROR "the sound file holds ${size} bytes")
endif()
# The loudest 16-bit sample (little-endian) after the 44-byte header.
execute_process(
  COMMAND ${PYTHON} -c "import struct,sys; d=open(sys.argv[1],'rb').read()[44:]; print(max([abs(v) for v in struct.unpack('<%dh' % (len(d) // 2), d[:len(d) // 2 * 2])] or [0]))" ${WAV}
  OUTPUT_VARIABLE loudest OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE read_code)
if(NOT read_code EQUAL 0)
  message(FATAL_ERROR "the sound file could not be read")
endif()
if(loudest LESS MIN_LEVEL)
  message(FATAL_ERROR "the loudest sample is ${loudest}, below ${MIN_LEVEL}: nothing was heard")
endif()
message("loudest sample ${loudest}")
file(REMOVE ${WAV})

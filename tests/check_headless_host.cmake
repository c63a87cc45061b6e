# The headless reference host opens a puzzle of a catalogue and writes its
# first frames as PNG; fails when it cannot, when the host did not hear
# kind 0 and kind 5, or when the picture is missing.
# Usage: cmake -DJAVA=java -DJAR=host.jar -DLIB=liblinkolo.so -DASSETS=dir
#              -DCAF=caf.xml -DWORK=dir -P check_headless_host.cmake
foreach(var JAVA JAR LIB ASSETS CAF WORK)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/volumes/vol/01" "${WORK}/data")
file(COPY "${CAF}" DESTINATION "${WORK}/volumes/vol/01")
execute_process(
  COMMAND "${JAVA}" -Djava.awt.headless=true "-Dlinkolo.assets=${ASSETS}" -cp "${JAR}"
          com.brellinpuzzles.generic.GenHeadless "${LIB}" "${WORK}/volumes" "${WORK}/data" vol 0 320 200 3
          "${WORK}/frame.png"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the headless host failed (${result}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "frame 320x200 changed 0 changed 5")
  message(FATAL_ERROR "unexpected reports: ${out}")
endif()
file(SIZE "${WORK}/frame.png" size)
if(size LESS 200)
  message(FATAL_ERROR "no picture written (${size} bytes)")
endif()
file(REMOVE_RECURSE "${WORK}")

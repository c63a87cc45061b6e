# The headless reference host opens a puzzle of a catalogue and writes its
# first frames as PNG; fails when it cannot, when the host did not hear
# kind 0 and kind 5, when the picture is missing, or when a warm-up of its
# start stopped.
# With -DARCHIVE=host.jsa the host must start from that class-data-sharing
# archive (the JVM refuses to start when it cannot map it) and take its own
# classes from it.
# Usage: cmake -DJAVA=java -DJAR=host.jar -DLIB=liblinkolo.so -DASSETS=dir
#              -DCAF=caf.xml -DWORK=dir [-DARCHIVE=host.jsa] -P check_headless_host.cmake
foreach(var JAVA JAR LIB ASSETS CAF WORK)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/volumes/vol/01" "${WORK}/data")
file(COPY "${CAF}" DESTINATION "${WORK}/volumes/vol/01")
set(archive_options)
if(ARCHIVE)
  set(archive_options -Xshare:on "-XX:SharedArchiveFile=${ARCHIVE}" "-Xlog:class+load=info:file=${WORK}/classes.log")
endif()
execute_process(
  COMMAND "${JAVA}" ${archive_options} -Djava.awt.headless=true "-Dlinkolo.assets=${ASSETS}" -cp "${JAR}"
          com.brellinpuzzles.generic.GenHeadless "${LIB}" "${WORK}/volumes" "${WORK}/data" vol 0 320 200 3
          "${WORK}/frame.png"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the headless host failed (${result}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "frame 320x200 changed 0 changed 5")
  message(FATAL_ERROR "unexpected reports: ${out}")
endif()
# The start's warm-ups (Java2D, the JDK's string concatenation) log when they stop early.
if(err MATCHES "warm-up stopped")
  message(FATAL_ERROR "a warm-up of the host stopped:\n${err}")
endif()
file(SIZE "${WORK}/frame.png" size)
if(size LESS 200)
  message(FATAL_ERROR "no picture written (${size} bytes)")
endif()
if(ARCHIVE)
  file(READ "${WORK}/classes.log" classes)
  foreach(class com.brellinpuzzles.generic.GenHeadless com.brellinpuzzles.generic.GenPuzzleRenderer
                com.brellinpuzzles.generic.GenNativeBitmap)
    if(NOT classes MATCHES "${class} source: shared objects file")
      message(FATAL_ERROR "${class} was not taken from the class archive ${ARCHIVE}")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE "${WORK}")

# The host's class-data-sharing archive: one headless start of the host on a
# sample puzzle, with the JVM told to archive every class it loaded beyond the
# JDK's own archive (the host's classes, Java2D, the lambdas' classes). A start
# that maps it skips reading, parsing and verifying those classes.
# The archive belongs to this JDK and this jar: the JVM refuses it (and starts
# without it) when either changed, so the build makes it again with the jar.
# When the training start fails (no EGL, say) there is no archive and the host
# starts without one; the build goes on.
# Usage: cmake -DJAVA=java -DARCHIVE=out.jsa -DJAR=host.jar -DLIB=liblinkolo.so
#              -DASSETS=dir -DSAMPLES=dir -DWORK=dir -P make_class_archive.cmake
foreach(var JAVA ARCHIVE JAR LIB ASSETS SAMPLES WORK)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
file(REMOVE "${ARCHIVE}" "${ARCHIVE}.tmp")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# The cold-start sample (things06), so the archive holds what its first frame needs.
execute_process(
  COMMAND "${JAVA}" "-XX:ArchiveClassesAtExit=${ARCHIVE}.tmp" -Djava.awt.headless=true "-Dlinkolo.assets=${ASSETS}"
          -cp "${JAR}" com.brellinpuzzles.generic.GenHeadless "${LIB}" "${SAMPLES}" "${WORK}/" things 5 1280 800
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK}")
if(result EQUAL 0 AND EXISTS "${ARCHIVE}.tmp")
  file(RENAME "${ARCHIVE}.tmp" "${ARCHIVE}")
else()
  file(REMOVE "${ARCHIVE}.tmp")
  string(LENGTH "${err}" length)
  if(length GREATER 2000)
    math(EXPR start "${length} - 2000")
    string(SUBSTRING "${err}" ${start} 2000 err)
  endif()
  message(WARNING "no class archive for the host (it starts without one): the training start failed (${result})\n${err}")
endif()

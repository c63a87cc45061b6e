# The host's class-data-sharing archive: one headless start of the host on a
# sample puzzle lists every class it loads (the host's, the JDK's, Java2D's,
# the lambdas' forms), then the JVM dumps a static archive of that list. A
# start that maps it skips reading, parsing and verifying those classes; it
# stands in for the JDK's default archive, whose classes it holds as well.
# The archive belongs to this JDK and this jar: the JVM refuses it (and starts
# without it) when either changed, so the build makes it again with the jar.
# When a step fails (no EGL for the training start, say) there is no archive
# and the host starts without one; the build goes on.
# Usage: cmake -DJAVA=java -DARCHIVE=out.jsa -DJAR=host.jar -DLIB=liblinkolo.so
#              -DASSETS=dir -DSAMPLES=dir -DWORK=dir -P make_class_archive.cmake
foreach(var JAVA ARCHIVE JAR LIB ASSETS SAMPLES WORK)
  if(NOT ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
file(REMOVE "${ARCHIVE}" "${ARCHIVE}.tmp")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
# The cold-start sample (things06), so the list holds what its first frame needs.
execute_process(
  COMMAND "${JAVA}" "-XX:DumpLoadedClassList=${WORK}/classes.list" -Djava.awt.headless=true "-Dlinkolo.assets=${ASSETS}"
          -cp "${JAR}" com.brellinpuzzles.generic.GenHeadless "${LIB}" "${SAMPLES}" "${WORK}/data/" things 5 1280 800
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  execute_process(
    COMMAND "${JAVA}" -Xshare:dump "-XX:SharedClassListFile=${WORK}/classes.list" "-XX:SharedArchiveFile=${ARCHIVE}.tmp"
            -cp "${JAR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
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
  message(WARNING "no class archive for the host (it starts without one): a step failed (${result})\n${err}")
endif()

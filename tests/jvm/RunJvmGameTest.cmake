# Runs the JVM test host over a fresh data folder, with JNI's checks on. Besides the driver's own
# checks, the two Java methods of the test host that throw must have been logged by the bridge, and
# the calls back into the game from inside its own frame refused.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
execute_process(
  COMMAND "${JAVA}" -Xcheck:jni "-Djava.library.path=${LIBRARY_DIR}" -cp "${JAR}" mergemeadow.jvmtest.JvmGameTest
          "${ASSETS}" "${DATA}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "JvmGameTest: the driver ended with status ${status}")
endif()
foreach(expected
    "org/gamebase/lib/ClickAgent.getConfigParams\\(Ljava/lang/String;\\)Ljava/lang/String; threw java.lang.IllegalStateException: no online setting chaodds"
    "org/tools/GameTools.usefeedback\\(\\)V threw java.lang.UnsupportedOperationException: the test host has no feedback screen"
    "GameNative: nativeStep was called from inside the game's own frame"
    "GameNative: nativeShutdown was called from inside the game's own frame")
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "JvmGameTest: the log does not say ${expected}")
  endif()
endforeach()

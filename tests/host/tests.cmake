# The host bridge on a real JVM: the Java stand-in of the host class and the test are compiled
# into the build tree and run against liblumen_jni.so and the generated resources.
if(NOT TARGET lumen_jni)
  return()
endif()
find_package(Java 11 COMPONENTS Runtime Development)
if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
  message(WARNING "No JDK found: the JNI host bridge test is not run")
  return()
endif()

set(_host_java
  ${CMAKE_CURRENT_LIST_DIR}/HostBridgeTest.java
  ${CMAKE_CURRENT_LIST_DIR}/kbx/lumenCH/SMSTest.java
  ${CMAKE_CURRENT_LIST_DIR}/kbx/lumenCH/LumenHarness.java)
set(_host_classes ${CMAKE_CURRENT_BINARY_DIR}/host-classes)
set(_host_stamp ${CMAKE_CURRENT_BINARY_DIR}/host-classes.stamp)
add_custom_command(
  OUTPUT ${_host_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_host_classes}
  COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror -d ${_host_classes} ${_host_java}
  COMMAND ${CMAKE_COMMAND} -E touch ${_host_stamp}
  DEPENDS ${_host_java}
  COMMENT "Compiling the Java host stand-in and its test"
  VERBATIM)
add_custom_target(host_java_test ALL DEPENDS ${_host_stamp})
add_dependencies(host_java_test lumen_jni game_resources)

# A sanitized library in a VM that was not built with the sanitizers needs their runtimes
# loaded first. The VM takes SIGSEGV for its own ends, so ASan must leave that signal alone.
set(_host_env "")
if(LUMEN_SANITIZE)
  # Clang's ASan runtime carries UBSan's handlers too; GCC has one runtime for each.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_runtimes libclang_rt.asan-x86_64.so)
  else()
    set(_runtimes libasan.so libubsan.so)
  endif()
  set(_preload "")
  foreach(_name ${_runtimes})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_name}
                    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
      message(WARNING "No ${_name} to preload: the JNI host bridge test is not run")
      return()
    endif()
    list(APPEND _preload ${_path})
  endforeach()
  list(JOIN _preload ":" _preload)
  list(APPEND _host_env
    "LD_PRELOAD=${_preload}"
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1"
    "UBSAN_OPTIONS=print_stacktrace=1")
endif()

# -Xcheck:jni makes the VM report JNI misuse (a call over a pending exception, a bad reference);
# any such report fails the test.
add_test(NAME host.jni_bridge
  COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=$<TARGET_FILE_DIR:lumen_jni>
          -cp ${_host_classes} HostBridgeTest ${LUMEN_RESOURCES})
set_tests_properties(host.jni_bridge PROPERTIES
  TIMEOUT 300
  ENVIRONMENT "${_host_env}"
  FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR in native method|runtime error:")

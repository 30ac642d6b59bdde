# kt_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=VALUE ...] [TIMEOUT seconds])
# One QtTest executable per module, run by ctest on the offscreen platform
# with a 1280 x 800 screen, and with per-user folders kept out of $HOME: each
# test has a home folder of its own, so tests that run at once never share
# what programs keep there (keytutor's folder, which irtool shares too).
# KT_IRDATA_DIR: the development captures, which are not in the repository;
# a test that needs them skips, saying so, where they are missing.
set(KT_TEST_SCREEN ${CMAKE_CURRENT_LIST_DIR}/offscreen-1280x800.json)

function(kt_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  target_compile_definitions(${name} PRIVATE
    KT_BIN_DIR="${KT_BIN_DIR}"
    KT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KT_IRDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/irdata"
    $<$<BOOL:${KT_SANITIZE}>:KT_SANITIZED>)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(home ${CMAKE_BINARY_DIR}/tests-home/${name})
  file(MAKE_DIRECTORY ${home})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${KT_TEST_SCREEN};HOME=${home};${T_ENV}")
endfunction()

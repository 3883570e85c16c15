# ic_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest executable registered as one CTest test. QT tests run headless.
function(ic_add_test name)
  cmake_parse_arguments(T "QT;BOTH_BACKENDS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  # The same program again on the PostgreSQL server (IC_PG_URL, which scripts/test sets): its
  # fixture reads IC_TEST_BACKEND and opens a database of the server instead of the stand-in.
  if(T_BOTH_BACKENDS)
    add_test(NAME ${name}_server COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_server PROPERTIES ENVIRONMENT "${env};IC_TEST_BACKEND=server"
                                                   TIMEOUT 600)
  endif()
endfunction()

# ic_add_benchmark(NAME SOURCES ... LIBS ...)
function(ic_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/EmbedSql.cmake)

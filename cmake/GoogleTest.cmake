# GoogleTest from the Debian sources, built with whichever toolchain is active.
set(ORVANTA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${ORVANTA_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${ORVANTA_GTEST_SOURCE}: run scripts/install-deps.sh")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# GoogleTest's own code is not held to our warning flags.
set(_orvanta_saved_options ${CMAKE_CXX_FLAGS})
add_subdirectory(${ORVANTA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(t gtest gtest_main)
  target_compile_options(${t} PRIVATE -Wno-error)
endforeach()
include(GoogleTest)

# orvanta_add_test(NAME [SERIAL] SOURCES sources... LIBS libs...)
# SERIAL: window tests, which share one desktop, and so the foreground and
# the focus, run one at a time; they carry the label "window", the only tests
# that scripts/windows-tests.sh may run a second time.
# A skipped case shows as skipped, not passed (gtest_discover_tests marks it;
# in whole programs the XML results say it): CI fails on a skip it did not
# expect.
function(orvanta_add_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  if(CMAKE_CROSSCOMPILING AND NOT ORVANTA_RUN_WINDOWS_TESTS)
    return()
  endif()
  set(serial FALSE)
  set(labels unit)
  if(T_SERIAL)
    set(serial TRUE)
    set(labels window)
  endif()
  if(ORVANTA_WHOLE_PROGRAM_TESTS)
    # Under emulated 32-bit Wine a process start costs seconds: one test a
    # program, all its cases in one process, in an order shuffled afresh on
    # each run (the seed is printed), so that no case can lean on another.
    # The results go to an XML file (Z: is Wine's drive for the Unix root),
    # from which the failed cases are read.
    add_test(NAME ${name} COMMAND ${name} --gtest_shuffle
                                  --gtest_output=xml:Z:${CMAKE_BINARY_DIR}/test-results/${name}.xml)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800 RUN_SERIAL ${serial} LABELS ${labels})
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 300 RUN_SERIAL ${serial} LABELS ${labels})
endfunction()

# What a program we ship gets in the release build (MinGW, Release): it is
# stripped, its symbols and debug information kept beside it in
# PROGRAM.exe.debug to read a crash's addresses with, and it is the same
# bytes whichever folder it was built in.
function(orvanta_release_program target)
  if(NOT (WIN32 AND CMAKE_BUILD_TYPE STREQUAL "Release"))
    return()
  endif()
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
    ${CMAKE_SOURCE_DIR}/cmake/split-debug.sh ${CMAKE_OBJCOPY})
  # No link time in the PE header.
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES
    $<TARGET_FILE:${target}>.debug)
endfunction()

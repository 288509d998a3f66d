# shell32 and comdlg32 are loaded at the programs' first call into them, not
# at their start: nothing at the start needs them (they serve the tray icon,
# ShellExecuteW, the folder picker, the open-file dialog and file icons), and
# loading them with what they import (shlwapi, winspool, compstui...) costs a
# start under Wine about 15 ms.
#
# For each, dlltool makes a delay-import library at build time from the .def
# file beside this one, which lists exactly the functions the programs call.
# Its functions first point at a stub that has the delay-load helper
# (__delayLoadHelper2, in libmingwex, which gcc links into every program)
# load the DLL and put the function's address in place of the stub. A target
# links orvanta_delayed_shell32 or orvanta_delayed_comdlg32 instead of
# shell32 or comdlg32. These come before gcc's own -lshell32 and -lcomdlg32
# on the link line, so the listed functions are taken from them; a function
# missing from a .def would be imported at the start again, which
# tests/resources/ImportsTest.cpp reports.
#
# The .def files carry the 32-bit names as the i686 libraries know them
# (stdcall: _Name@bytes of arguments); --kill-at imports them by their plain
# names, and the 64-bit libraries are made from the same lists without the
# @bytes.
include_guard(GLOBAL)

if(NOT CMAKE_DLLTOOL)
  message(FATAL_ERROR "no dlltool for the delay-import libraries (CMAKE_DLLTOOL)")
endif()

function(orvanta_delay_import name)
  set(def ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.def)
  set(dir ${CMAKE_BINARY_DIR}/delay-imports)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  file(READ ${def} text)
  string(REGEX REPLACE ";[^\n]*" "" names "${text}") # the list without its comments
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(machine i386)
  else()
    set(machine i386:x86-64)
    string(REGEX REPLACE "@[0-9]+" "" text "${text}")
  endif()
  # Written only when it changes, so that the library is made again only then.
  set(old "")
  if(EXISTS ${dir}/${name}.def)
    file(READ ${dir}/${name}.def old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${dir}/${name}.def "${text}")
  endif()

  # Run in the build folder with names relative to it: dlltool names the
  # library's symbols after its output path and its members after the
  # temporary prefix, and a build folder's path in them would reach the
  # release program's debug file (whose checksum is in the program), so that
  # two clones in different folders would not build the same bytes.
  add_custom_command(OUTPUT ${dir}/lib${name}_delayed.a
    COMMAND ${CMAKE_DLLTOOL} --machine ${machine} --kill-at --input-def ${name}.def
            --output-delaylib lib${name}_delayed.a --temp-prefix ${name}_delayed
    DEPENDS ${dir}/${name}.def
    WORKING_DIRECTORY ${dir}
    COMMENT "Making the delay-import library of ${name}.dll"
    VERBATIM)
  add_custom_target(orvanta_delayed_${name}_library DEPENDS ${dir}/lib${name}_delayed.a)

  add_library(orvanta_delayed_${name} INTERFACE)
  add_dependencies(orvanta_delayed_${name} orvanta_delayed_${name}_library)
  # delayimp: the helper's library in toolchains that keep it apart (this
  # mingw-w64 ships it empty, the helper being in libmingwex).
  target_link_libraries(orvanta_delayed_${name} INTERFACE ${dir}/lib${name}_delayed.a delayimp)
  if(machine STREQUAL "i386")
    # The i686 ld drops the stub of an import library's function when the
    # code calls it only through its __imp_ pointer (as a dllimport
    # declaration does), leaving that pointer 0 in a delay-import library,
    # where the stub is the one that loads the DLL: the first call would jump
    # to address 0. Asking for each stub by name keeps it.
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*@[0-9]+" functions "${names}")
    foreach(function ${functions})
      target_link_options(orvanta_delayed_${name} INTERFACE -Wl,--undefined=_${function})
    endforeach()
  endif()
endfunction()

orvanta_delay_import(shell32)
orvanta_delay_import(comdlg32)

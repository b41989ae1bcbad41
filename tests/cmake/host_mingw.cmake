# Syntax check of the Windows-only host and platform code with the MinGW-w64 cross compiler,
# when it is installed. These files use the Windows API and the standard library only (no Qt),
# so the cross compiler can check them on its own. Without the compiler the test is not added.
find_program(MEROVANE_MINGW_CXX x86_64-w64-mingw32-g++)
if(MEROVANE_MINGW_CXX)
  set(windows_files
    ${CMAKE_SOURCE_DIR}/host/windows_host_win.cpp
    ${CMAKE_SOURCE_DIR}/app/platform/windows_platform_win.cpp)
  set(check_commands "")
  foreach(file ${windows_files})
    string(APPEND check_commands
      "execute_process(COMMAND \"${MEROVANE_MINGW_CXX}\" -std=c++20 -fsyntax-only -Wall -Wextra -D_WIN32_WINNT=0x0A00 "
      "-I${CMAKE_SOURCE_DIR}/host -I${CMAKE_SOURCE_DIR}/app \"${file}\" RESULT_VARIABLE rc)\n"
      "if(NOT rc EQUAL 0)\n  message(FATAL_ERROR \"${file} does not compile for Windows\")\nendif()\n")
  endforeach()
  set(check_script ${CMAKE_BINARY_DIR}/tests/host_mingw_check.cmake)
  file(WRITE ${check_script} "${check_commands}")
  add_test(NAME host_mingw_syntax COMMAND ${CMAKE_COMMAND} -P ${check_script})
  set_tests_properties(host_mingw_syntax PROPERTIES LABELS unit)
else()
  message(STATUS "x86_64-w64-mingw32-g++ not found: the Windows-only host code is not syntax-checked")
endif()

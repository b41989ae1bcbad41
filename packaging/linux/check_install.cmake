# Installs the build into a fresh prefix and checks the desktop installation:
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DAPP_ID=<id>
#         -DBINDIR=<bindir> -DLIBDIR=<libdir> -DDATADIR=<datadir> -P check_install.cmake
# (the GNU directories as the build configured them, relative to the prefix).
# The program and its application library, the link on the PATH, the launcher entry, the icon at
# every size the theme uses and the software centre's description must be there; the entry and the
# description must pass their validators when those are installed.
foreach(required BUILD_DIR PREFIX APP_ID BINDIR LIBDIR DATADIR)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

set(failures "")
function(expect_file path)
  if(NOT EXISTS ${PREFIX}/${path})
    set(failures "${failures}\n  missing: ${path}" PARENT_SCOPE)
  endif()
endfunction()

set(program ${PREFIX}/${LIBDIR}/merovane/merovane)
expect_file(${LIBDIR}/merovane/merovane)
expect_file(${LIBDIR}/merovane/data/libapp.so)
expect_file(${DATADIR}/applications/${APP_ID}.desktop)
expect_file(${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
foreach(size 16 32 48 64 128 256)
  set(icon ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  expect_file(${icon})
  if(EXISTS ${PREFIX}/${icon})
    # The PNG header's width and height (big-endian, bytes 16 to 23) must be the folder's size.
    file(READ ${PREFIX}/${icon} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 32 16 dimensions)
    math(EXPR expected_hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" expected_hex "${expected_hex}")
    string(LENGTH "${expected_hex}" digits)
    math(EXPR pad "8 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    set(side "${zeros}${expected_hex}")
    if(NOT dimensions STREQUAL "${side}${side}")
      set(failures "${failures}\n  ${icon}: not ${size}x${size} (header ${dimensions})")
    endif()
  endif()
endforeach()

set(link ${PREFIX}/${BINDIR}/merovane)
if(NOT IS_SYMLINK ${link})
  set(failures "${failures}\n  missing link: ${BINDIR}/merovane")
else()
  file(REAL_PATH ${link} target)
  file(REAL_PATH ${program} real_program)
  if(NOT target STREQUAL real_program)
    set(failures "${failures}\n  ${BINDIR}/merovane leads to ${target}, not the program")
  endif()
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop
                  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT valid EQUAL 0 OR NOT said STREQUAL "")
    set(failures "${failures}\n  desktop-file-validate: ${said}")
  endif()
else()
  message(STATUS "desktop-file-validate is not installed: the launcher entry is not validated")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
                          ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml
                  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT valid EQUAL 0)
    set(failures "${failures}\n  appstreamcli validate: ${said}")
  endif()
else()
  message(STATUS "appstreamcli is not installed: the software centre's description is not validated")
endif()

if(failures)
  message(FATAL_ERROR "The installation is incomplete:${failures}")
endif()
message(STATUS "Installed and valid under ${PREFIX}")

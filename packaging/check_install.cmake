# SPDX-License-Identifier: MIT
# Installs the build in BUILD_DIR into a fresh PREFIX and checks the portable
# folder: the program, and the desktop entry, icon and metadata that name it.
# The teacher's program's metadata is checked beside the quiz's.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DCLASSVIEW_APP_ID=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "\n  ${text}")
endmacro()

set(program "${PREFIX}/bin/kalvero")
set(entry "${PREFIX}/share/applications/${APP_ID}.desktop")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg")
set(metainfo "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml")
set(classview_metainfo "${PREFIX}/share/metainfo/${CLASSVIEW_APP_ID}.metainfo.xml")
foreach(path IN ITEMS "${program}" "${entry}" "${icon}" "${metainfo}" "${classview_metainfo}"
                      "${PREFIX}/share/doc/kalvero/LICENSE"
                      "${PREFIX}/share/man/man1/kalvero.1.gz")
  if(NOT EXISTS "${path}")
    fail("missing: ${path}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The installed folder is incomplete:${failures}")
endif()

execute_process(COMMAND test -x "${program}" RESULT_VARIABLE not_executable)
if(not_executable)
  fail("not executable: ${program}")
endif()
# The folder is copied onto other machines: nothing may come from the build.
execute_process(COMMAND ldd "${program}" OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("ldd failed on ${program}")
endif()
string(FIND "${libraries}" "not found" missing_library)
string(FIND "${libraries}" "${BUILD_DIR}" from_build)
if(NOT missing_library EQUAL -1 OR NOT from_build EQUAL -1)
  fail("the program needs libraries that are missing or in the build tree:\n${libraries}")
endif()

# Exec must name this program, quoted so that the blanks in the prefix survive.
file(STRINGS "${entry}" exec_lines ENCODING UTF-8 REGEX "^Exec=")
string(REPLACE "\\\\" "\\" exec_value "${exec_lines}")
if(NOT exec_value STREQUAL "Exec=\"${program}\"")
  fail("the desktop entry's ${exec_lines} does not start ${program}")
endif()
file(STRINGS "${entry}" icon_line ENCODING UTF-8 REGEX "^Icon=")
if(NOT icon_line STREQUAL "Icon=${APP_ID}")
  fail("the desktop entry's ${icon_line} is not the installed icon ${APP_ID}")
endif()
foreach(pair IN ITEMS "${APP_ID}:kalvero" "${CLASSVIEW_APP_ID}:kalvero-razred")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 id)
  list(GET pair 1 binary)
  file(READ "${PREFIX}/share/metainfo/${id}.metainfo.xml" metadata)
  if(NOT metadata MATCHES "<id>${id}</id>" OR
     NOT metadata MATCHES "<launchable type=\"desktop-id\">${id}\\.desktop</launchable>" OR
     NOT metadata MATCHES "<binary>${binary}</binary>")
    fail("the metadata does not name ${id}, its desktop entry and ${binary}")
  endif()
  if(NOT EXISTS "${PREFIX}/share/applications/${id}.desktop")
    fail("the metadata's desktop entry ${id}.desktop is not installed")
  endif()
endforeach()
file(READ "${icon}" drawing LIMIT 512)
if(NOT drawing MATCHES "<svg ")
  fail("the icon is not an SVG drawing")
endif()

if(failures)
  message(FATAL_ERROR "The installed folder is wrong:${failures}")
endif()
message(STATUS "Installed and checked: ${PREFIX}")

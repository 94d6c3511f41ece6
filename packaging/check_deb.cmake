# SPDX-License-Identifier: MIT
# Runs cpack's DEB generator for the build in BUILD_DIR into WORK_DIR and
# checks the package: lintian --pedantic reports no error and no warning,
# the files are those of a lab install under /usr with 0755 and 0644, the
# program carries no RPATH, and Depends names what Qt loads at run time.
# Usage: cmake -DBUILD_DIR=... -DWORK_DIR=... -DLINTIAN=... -P check_deb.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs deb_count)
if(NOT status EQUAL 0 OR NOT deb_count EQUAL 1)
  message(FATAL_ERROR "cpack failed (${status}) or made no single .deb: ${debs}\n${output}")
endif()

execute_process(COMMAND "${LINTIAN}" --pedantic --fail-on error,warning "${debs}"
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE lintian_errors)
# lintian warns about running as root on stderr; the tags are on stdout.
if(NOT status EQUAL 0 OR NOT tags STREQUAL "")
  message(FATAL_ERROR "lintian --pedantic on ${debs} (status ${status}):\n${tags}${lintian_errors}")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "\n  ${text}")
endmacro()

# Mode, owner and path of every member, e.g. "-rwxr-xr-x root/root ./usr/bin/kalvero".
execute_process(COMMAND dpkg-deb --contents "${debs}" OUTPUT_VARIABLE listing RESULT_VARIABLE status)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" members "${listing}")
set(files "")
foreach(member IN LISTS members)
  string(REGEX MATCH "^([^ ]+) ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ (.*)$" parsed "${member}")
  set(mode "${CMAKE_MATCH_1}")
  set(owner "${CMAKE_MATCH_2}")
  set(path "${CMAKE_MATCH_3}")
  if(NOT owner STREQUAL "root/root")
    fail("${path} belongs to ${owner}")
  endif()
  if(mode MATCHES "^d")
    if(NOT mode STREQUAL "drwxr-xr-x")
      fail("folder ${path} has ${mode}")
    endif()
  else()
    list(APPEND files "${path}")
    if(path STREQUAL "./usr/bin/kalvero" OR path STREQUAL "./usr/bin/kalvero-razred")
      set(expected_mode "-rwxr-xr-x")
    else()
      set(expected_mode "-rw-r--r--")
    endif()
    if(NOT mode STREQUAL expected_mode)
      fail("${path} has ${mode}, not ${expected_mode}")
    endif()
  endif()
endforeach()
set(expected_files
    ./usr/bin/kalvero
    ./usr/bin/kalvero-razred
    ./usr/share/applications/si.kalvero.Kalvero.desktop
    ./usr/share/applications/si.kalvero.KalveroRazred.desktop
    ./usr/share/doc/kalvero/changelog.gz
    ./usr/share/doc/kalvero/copyright
    ./usr/share/icons/hicolor/scalable/apps/si.kalvero.Kalvero.svg
    ./usr/share/icons/hicolor/scalable/apps/si.kalvero.KalveroRazred.svg
    ./usr/share/man/man1/kalvero-razred.1.gz
    ./usr/share/man/man1/kalvero.1.gz
    ./usr/share/metainfo/si.kalvero.Kalvero.metainfo.xml)
list(SORT files)
if(NOT files STREQUAL expected_files)
  fail("the package holds ${files}")
endif()

execute_process(COMMAND dpkg-deb --field "${debs}" Section Depends OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Section: education\n")
  fail("not in section education: ${fields}")
endif()
foreach(package IN ITEMS qt6-qpa-plugins fonts-liberation fonts-dejavu-core qt6-translations-l10n libqt6widgets6
                        libhpdf-2.3.0 zlib1g libsimdjson14 libsodium23 libc-l10n)
  if(NOT fields MATCHES "[ ,]${package}[ ,\n]")
    fail("Depends lacks ${package}: ${fields}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
execute_process(COMMAND dpkg-deb --extract "${debs}" "${WORK_DIR}/unpacked")
execute_process(COMMAND readelf --dynamic "${WORK_DIR}/unpacked/usr/bin/kalvero" OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "RPATH|RUNPATH")
  fail("the program carries a search path for libraries")
endif()
file(STRINGS "${WORK_DIR}/unpacked/usr/share/applications/si.kalvero.Kalvero.desktop" exec_lines REGEX "^Exec=")
if(NOT exec_lines STREQUAL "Exec=kalvero")
  fail("the package's desktop entry has ${exec_lines}")
endif()

if(failures)
  message(FATAL_ERROR "The package ${debs} is not right:${failures}")
endif()
message(STATUS "Packed and checked: ${debs}")

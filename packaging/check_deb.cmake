# SPDX-License-Identifier: MIT
# Runs cpack's DEB generator for the build in BUILD_DIR into WORK_DIR and
# checks the two packages it makes from the one source: kalvero (the quiz,
# for every lab machine) and kalvero-razred (the teacher's overview). For
# each: lintian --pedantic reports no error and no warning, the files are
# its own share of a lab install under /usr with 0755 and 0644 (the
# overview's program in the quiz's package would let every pupil print a
# test's key), the program carries no RPATH, Depends names what Qt loads at
# run time, and the description is its own.
# Usage: cmake -DBUILD_DIR=... -DWORK_DIR=... -DLINTIAN=... -DVERSION=... -P check_deb.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs "${WORK_DIR}/*.deb")
file(GLOB quiz_deb "${WORK_DIR}/kalvero_${VERSION}_*.deb")
file(GLOB teacher_deb "${WORK_DIR}/kalvero-razred_${VERSION}_*.deb")
list(LENGTH debs deb_count)
if(NOT status EQUAL 0 OR NOT deb_count EQUAL 2 OR NOT quiz_deb OR NOT teacher_deb)
  message(FATAL_ERROR "cpack failed (${status}) or did not make the two packages: ${debs}\n${output}")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "\n  ${text}")
endmacro()

# PACKAGE: its program and expected files; DEPENDS: what it must name;
# LACKS: what it must not; SUMMARY: its description's first line; NAMES:
# what its description and its changelog must both name (each package
# points to the other).
function(check_package deb package summary)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "FILES;DEPENDS;LACKS;DESKTOP;NAMES")
  set(failures "")
  execute_process(COMMAND "${LINTIAN}" --pedantic --fail-on error,warning "${deb}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE lintian_errors)
  # lintian warns about running as root on stderr; the tags are on stdout.
  if(NOT status EQUAL 0 OR NOT tags STREQUAL "")
    fail("lintian --pedantic on ${deb} (status ${status}):\n${tags}${lintian_errors}")
  endif()

  # Mode, owner and path of every member, e.g. "-rwxr-xr-x root/root ./usr/bin/kalvero".
  execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE listing RESULT_VARIABLE status)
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
      if(path STREQUAL "./usr/bin/${package}")
        set(expected_mode "-rwxr-xr-x")
      else()
        set(expected_mode "-rw-r--r--")
      endif()
      if(NOT mode STREQUAL expected_mode)
        fail("${path} has ${mode}, not ${expected_mode}")
      endif()
    endif()
  endforeach()
  list(SORT files)
  if(NOT files STREQUAL arg_FILES)
    fail("the package holds ${files}")
  endif()

  execute_process(COMMAND dpkg-deb --field "${deb}" Package Version Section Depends Description
                  OUTPUT_VARIABLE fields)
  if(NOT fields MATCHES "^Package: ${package}\nVersion: ${VERSION}\nSection: education\n")
    fail("not ${package} ${VERSION} in section education: ${fields}")
  endif()
  string(REGEX MATCH "\nDepends: [^\n]*" depends "${fields}")
  foreach(dependency IN LISTS arg_DEPENDS)
    if(NOT depends MATCHES "[ ,]${dependency}[ ,\n(]" AND NOT depends MATCHES "[ ,]${dependency}$")
      fail("Depends lacks ${dependency}: ${depends}")
    endif()
  endforeach()
  foreach(dependency IN LISTS arg_LACKS)
    if(depends MATCHES "[ ,]${dependency}([ ,\n(]|$)")
      fail("Depends names ${dependency}: ${depends}")
    endif()
  endforeach()
  string(FIND "${fields}" "\nDescription: ${summary}\n" at)
  if(at EQUAL -1)
    fail("the description's summary is not \"${summary}\": ${fields}")
  endif()

  set(unpacked "${WORK_DIR}/unpacked-${package}")
  file(MAKE_DIRECTORY "${unpacked}")
  execute_process(COMMAND dpkg-deb --extract "${deb}" "${unpacked}")
  execute_process(COMMAND readelf --dynamic "${unpacked}/usr/bin/${package}" OUTPUT_VARIABLE dynamic)
  if(dynamic MATCHES "RPATH|RUNPATH")
    fail("${package} carries a search path for libraries")
  endif()
  execute_process(COMMAND gzip -dc "${unpacked}/usr/share/doc/${package}/changelog.gz" OUTPUT_VARIABLE changelog)
  string(REGEX REPLACE "\n +" " " changelog "${changelog}")
  string(REGEX REPLACE "\n +" " " description "${fields}")
  foreach(name IN LISTS arg_NAMES)
    if(NOT description MATCHES "${name}")
      fail("the description does not name ${name}: ${fields}")
    endif()
    if(NOT changelog MATCHES "${name}")
      fail("the changelog does not name ${name}: ${changelog}")
    endif()
  endforeach()
  file(STRINGS "${unpacked}/usr/share/applications/${arg_DESKTOP}.desktop" exec_lines REGEX "^Exec=")
  if(NOT exec_lines STREQUAL "Exec=${package}")
    fail("the package's desktop entry has ${exec_lines}")
  endif()
  if(failures)
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

# Both sign or check a class test's definition through libsodium.
set(qt_runtime qt6-qpa-plugins fonts-liberation qt6-translations-l10n libqt6widgets6 libhpdf-2.3.0 libsimdjson14
               libsodium23 libc-l10n)
check_package("${quiz_deb}" kalvero "quiz on converting units of measurement for pupils"
  FILES
    ./usr/bin/kalvero
    ./usr/share/applications/si.kalvero.Kalvero.desktop
    ./usr/share/doc/kalvero/changelog.gz
    ./usr/share/doc/kalvero/copyright
    ./usr/share/icons/hicolor/scalable/apps/si.kalvero.Kalvero.svg
    ./usr/share/man/man1/kalvero.1.gz
    ./usr/share/metainfo/si.kalvero.Kalvero.metainfo.xml
  DEPENDS ${qt_runtime}
  LACKS kalvero-razred
  DESKTOP si.kalvero.Kalvero
  NAMES "the teacher's overview" kalvero-razred)
set(quiz_failures "${failures}")
set(failures "")
check_package("${teacher_deb}" kalvero-razred
  "teacher's overview of a class's Kalvero quiz results"
  FILES
    ./usr/bin/kalvero-razred
    ./usr/share/applications/si.kalvero.KalveroRazred.desktop
    ./usr/share/doc/kalvero-razred/changelog.gz
    ./usr/share/doc/kalvero-razred/copyright
    ./usr/share/icons/hicolor/scalable/apps/si.kalvero.KalveroRazred.svg
    ./usr/share/man/man1/kalvero-razred.1.gz
    ./usr/share/metainfo/si.kalvero.KalveroRazred.metainfo.xml
  DEPENDS ${qt_runtime} fonts-dejavu-core zlib1g
  # It needs none of the quiz's files.
  LACKS kalvero
  DESKTOP si.kalvero.KalveroRazred
  NAMES "class tests" "answer key" "per-question view")

if(quiz_failures)
  string(PREPEND failures "\n${quiz_deb}:${quiz_failures}\n${teacher_deb}:")
elseif(failures)
  string(PREPEND failures "\n${teacher_deb}:")
endif()
if(failures)
  message(FATAL_ERROR "The packages are not right:${failures}")
endif()
message(STATUS "Packed and checked: ${debs}")

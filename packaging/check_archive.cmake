# SPDX-License-Identifier: MIT
# Runs cpack for the build in BUILD_DIR into WORK_DIR, unpacks the archive and
# checks the folder in it: the program, and a valid desktop entry that finds
# it on PATH (the archive's place is unknown).
# Usage: cmake -DBUILD_DIR=... -DWORK_DIR=... -DAPP_ID=... -DVALIDATE=... -P check_archive.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
execute_process(COMMAND cpack -G TGZ --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB archives "${WORK_DIR}/*.tar.gz")
list(LENGTH archives archive_count)
if(NOT status EQUAL 0 OR NOT archive_count EQUAL 1)
  message(FATAL_ERROR "cpack failed (${status}) or made no single .tar.gz: ${archives}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${archives}" WORKING_DIRECTORY "${WORK_DIR}/unpacked"
                RESULT_VARIABLE status)
get_filename_component(folder "${archives}" NAME_WLE)
get_filename_component(folder "${folder}" NAME_WLE)
set(root "${WORK_DIR}/unpacked/${folder}")
set(entry "${root}/share/applications/${APP_ID}.desktop")
foreach(path IN ITEMS "${root}/bin/kalvero" "${entry}" "${root}/share/icons/hicolor/scalable/apps/${APP_ID}.svg"
                      "${root}/share/metainfo/${APP_ID}.metainfo.xml")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The archive lacks ${path}")
  endif()
endforeach()
file(STRINGS "${entry}" exec_lines ENCODING UTF-8 REGEX "^Exec=")
if(NOT exec_lines STREQUAL "Exec=kalvero")
  message(FATAL_ERROR "The archive's desktop entry has ${exec_lines}, not Exec=kalvero")
endif()
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The archive's desktop entry is not valid")
endif()
message(STATUS "Packed and checked: ${archives}")

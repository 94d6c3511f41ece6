# SPDX-License-Identifier: MIT
# Before cpack packs the staged folder: the archive's desktop entry finds the
# program on PATH, since where the archive is unpacked is not known yet.
file(GLOB_RECURSE entries "${CPACK_TEMPORARY_DIRECTORY}/*si.kalvero.Kalvero.desktop")
if(NOT entries)
  message(FATAL_ERROR "No desktop entry staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(entry IN LISTS entries)
  file(READ "${entry}" text)
  string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=kalvero" text "${text}")
  file(WRITE "${entry}" "${text}")
endforeach()
# The class overview's entry likewise.
file(GLOB_RECURSE entries "${CPACK_TEMPORARY_DIRECTORY}/*si.kalvero.KalveroRazred.desktop")
foreach(entry IN LISTS entries)
  file(READ "${entry}" text)
  string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=kalvero-razred" text "${text}")
  file(WRITE "${entry}" "${text}")
endforeach()

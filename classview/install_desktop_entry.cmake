# SPDX-License-Identifier: MIT
# Install step: the overview's desktop entry with Exec naming the installed
# program by its absolute path, quoted as desktop entries require.
set(program "${CMAKE_INSTALL_PREFIX}/bin/kalvero-razred")
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix must not contain a line break")
endif()
string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(KALVERO_DESKTOP_EXEC "\"${quoted}\"")
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(entry "${KALVERO_CLASSVIEW_WORK_DIR}/desktop-entry-${prefix_key}/si.kalvero.KalveroRazred.desktop")
configure_file("${KALVERO_CLASSVIEW_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${entry}")

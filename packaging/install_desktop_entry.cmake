# SPDX-License-Identifier: MIT
# Install step: a desktop entry with Exec naming the installed program by its
# absolute path, quoted as desktop entries require (spaces in lab folders).
# Set before it runs: KALVERO_DESKTOP_TEMPLATE, KALVERO_DESKTOP_WORK_DIR,
# KALVERO_DESKTOP_PROGRAM (the file name in bin/) and KALVERO_DESKTOP_ID.
set(program "${CMAKE_INSTALL_PREFIX}/bin/${KALVERO_DESKTOP_PROGRAM}")
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix must not contain a line break")
endif()
# Inside the quotes \ " ` $ take a backslash; the value itself doubles every
# backslash; % is the field-code marker.
string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(KALVERO_DESKTOP_EXEC "\"${quoted}\"")
# One work file per prefix: installs into different prefixes may run at once.
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(entry "${KALVERO_DESKTOP_WORK_DIR}/desktop-entry-${prefix_key}/${KALVERO_DESKTOP_ID}.desktop")
configure_file("${KALVERO_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${entry}")

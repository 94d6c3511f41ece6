# SPDX-License-Identifier: MIT
# Before cpack packs the .debs: each package's folder under
# CPACK_TEMPORARY_DIRECTORY (one per install component) gets Debian's own
# copyright file and changelog in /usr/share/doc/PACKAGE; the licence file,
# which would be a second copy of the same text, goes.
file(GLOB_RECURSE licences "${CPACK_TEMPORARY_DIRECTORY}/LICENSE")
list(FILTER licences INCLUDE REGEX "/share/doc/kalvero/LICENSE$")
list(LENGTH licences count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one staged licence under ${CPACK_TEMPORARY_DIRECTORY}, found: ${licences}")
endif()
file(REMOVE "${licences}")
# Each package is known by its program.
set(packages "")
foreach(package IN ITEMS kalvero kalvero-razred)
  file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/${package}")
  list(FILTER programs INCLUDE REGEX "/usr/bin/${package}$")
  list(LENGTH programs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Expected one staged ${package} under ${CPACK_TEMPORARY_DIRECTORY}, found: ${programs}")
  endif()
  get_filename_component(usr "${programs}" DIRECTORY)
  get_filename_component(usr "${usr}" DIRECTORY)
  set(doc "${usr}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  # 0755 whatever the umask, as the install's own folders.
  file(CHMOD "${usr}/share/doc" "${doc}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  file(COPY "${KALVERO_DEB_COPYRIGHT}" "${KALVERO_DEB_CHANGELOG}" DESTINATION "${doc}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

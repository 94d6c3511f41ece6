# SPDX-License-Identifier: MIT
# Before cpack packs the .deb: Debian's own copyright file and changelog in
# /usr/share/doc/kalvero replace the licence file, which would be a second
# copy of the same text.
file(GLOB_RECURSE licences "${CPACK_TEMPORARY_DIRECTORY}/LICENSE")
list(FILTER licences INCLUDE REGEX "/share/doc/kalvero/LICENSE$")
list(LENGTH licences count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one staged licence under ${CPACK_TEMPORARY_DIRECTORY}, found: ${licences}")
endif()
get_filename_component(doc "${licences}" DIRECTORY)
file(REMOVE "${licences}")
file(COPY "${KALVERO_DEB_COPYRIGHT}" "${KALVERO_DEB_CHANGELOG}" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

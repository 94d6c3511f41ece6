# SPDX-License-Identifier: MIT
# Before cpack packs the staged folder: every folder in it 0755 whatever the
# umask. cpack makes the staging folder and its usr/ before the install runs,
# so the install's own rule (cmake/install_folder_modes.cmake) finds them
# there already and leaves them.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND folders "${CPACK_TEMPORARY_DIRECTORY}")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
         WORLD_EXECUTE)
  endif()
endforeach()

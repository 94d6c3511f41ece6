# SPDX-License-Identifier: MIT
# Install step, run first (KALVERO_FOLDER_MODES_STEP "note") and last
# ("set"): each folder the install makes gets 0755 whatever the umask.
# CMake makes the folders of its install rules with the umask applied even
# to CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, so under umask 077 they
# would be 0700. Folders that were there before are left as they are
# (cpack makes its staging folder and usr/ before the install:
# packaging/staged_folder_modes.cmake sets those).
# Set before it runs: KALVERO_INSTALL_DESTINATIONS, the install rules'
# destinations relative to the prefix.
if(KALVERO_FOLDER_MODES_STEP STREQUAL "note")
  set(KALVERO_FOLDERS_MADE "")
  foreach(destination IN LISTS KALVERO_INSTALL_DESTINATIONS)
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${destination}")
    while(NOT EXISTS "${folder}" AND NOT IS_SYMLINK "${folder}")
      list(APPEND KALVERO_FOLDERS_MADE "${folder}")
      get_filename_component(parent "${folder}" DIRECTORY)
      if(parent STREQUAL folder)
        break()
      endif()
      set(folder "${parent}")
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES KALVERO_FOLDERS_MADE)
else()
  foreach(folder IN LISTS KALVERO_FOLDERS_MADE)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
           WORLD_EXECUTE)
    endif()
  endforeach()
endif()

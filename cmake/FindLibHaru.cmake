# SPDX-License-Identifier: MIT
# FindLibHaru: libharu, the PDF library the report uses (Debian: libhpdf-dev).
# libharu ships no CMake or pkg-config file of its own, hence this module.
#
# Result: the imported target LibHaru::LibHaru, carrying its include folder;
# LibHaru_FOUND, LibHaru_VERSION. Hints: LibHaru_ROOT, LibHaru_INCLUDE_DIR,
# LibHaru_LIBRARY.
include(FindPackageHandleStandardArgs)

find_path(LibHaru_INCLUDE_DIR NAMES hpdf.h PATH_SUFFIXES libharu)
find_library(LibHaru_LIBRARY NAMES hpdf libhpdf)
mark_as_advanced(LibHaru_INCLUDE_DIR LibHaru_LIBRARY)

if(LibHaru_INCLUDE_DIR AND EXISTS "${LibHaru_INCLUDE_DIR}/hpdf_version.h")
  file(STRINGS "${LibHaru_INCLUDE_DIR}/hpdf_version.h" version_line REGEX "^#define HPDF_VERSION_TEXT \"[^\"]*\"")
  string(REGEX REPLACE "^#define HPDF_VERSION_TEXT \"([^\"]*)\".*" "\\1" LibHaru_VERSION "${version_line}")
  unset(version_line)
endif()

find_package_handle_standard_args(LibHaru
  REQUIRED_VARS LibHaru_LIBRARY LibHaru_INCLUDE_DIR
  VERSION_VAR LibHaru_VERSION)

if(LibHaru_FOUND AND NOT TARGET LibHaru::LibHaru)
  add_library(LibHaru::LibHaru UNKNOWN IMPORTED)
  set_target_properties(LibHaru::LibHaru PROPERTIES
    IMPORTED_LOCATION "${LibHaru_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LibHaru_INCLUDE_DIR}")
endif()

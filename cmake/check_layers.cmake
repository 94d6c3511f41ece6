# SPDX-License-Identifier: MIT
# Who may include whom: each folder's sources may include their own
# headers and those of the folders listed for it here, as HACKING.md's
# layer table says; the build fails on any other. CMake's links alone
# cannot tell: a folder's headers reach every library that links one of
# its targets, and through it everything that links that.
#
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake

cmake_minimum_required(VERSION 3.25)

set(kalvero_layers quiz grading files pdf report results finish classtest startup ui app classview)
set(uses_quiz "")
set(uses_grading quiz)
set(uses_files "")
set(uses_pdf "")
set(uses_report grading quiz files pdf)
set(uses_results files grading quiz)
set(uses_finish report results files grading quiz)
set(uses_classtest grading quiz files)
set(uses_startup quiz)
set(uses_ui quiz grading files report finish results classtest)
set(uses_app startup classtest ui quiz)
set(uses_classview results grading quiz pdf files startup classtest report)

foreach(layer IN LISTS kalvero_layers)
  file(GLOB headers "${SOURCE_DIR}/${layer}/*.h")
  foreach(header IN LISTS headers)
    get_filename_component(name "${header}" NAME)
    if(DEFINED owner_${name})
      message(SEND_ERROR "${name} is in both ${owner_${name}}/ and ${layer}/: an include could mean either")
    endif()
    set(owner_${name} ${layer})
  endforeach()
endforeach()

set(wrong 0)
foreach(layer IN LISTS kalvero_layers)
  file(GLOB sources "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
      if(NOT DEFINED owner_${name})
        continue() # generated (build_config.h, ui_*.h) or a library's own
      endif()
      set(owner ${owner_${name}})
      if(owner STREQUAL layer)
        continue()
      endif()
      if(NOT owner IN_LIST uses_${layer})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        set(allowed "${uses_${layer}}")
        if(allowed STREQUAL "")
          set(allowed "nothing but itself")
        endif()
        message(SEND_ERROR "${shown} includes ${owner}/${name}, but ${layer}/ may use: ${allowed}")
        math(EXPR wrong "${wrong} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} include(s) across the layers; see HACKING.md")
endif()

# Runs the layer check on small source trees, each with a known fault or none:
#
#   cmake -DCHECK=cmake/check_layers.cmake -DWORK=build/... -P tests/layers/check_layers_test.cmake
#
# The order of every tree: low <- mid <- high (high sees all three).

cmake_minimum_required(VERSION 3.25)

set(failures "")

# Builds a tree from `files` (pairs of path and content) under a fresh folder, runs the check
# and compares its verdict and message with what the case expects (an empty `expect` means the
# check must pass).
function(check_case name files expect)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/src/low ${root}/src/mid ${root}/src/high)
  file(WRITE ${root}/order.cmake "set(LAYERS low mid high)\nset(SEES_low low)\n"
                                 "set(SEES_mid mid low)\nset(SEES_high high mid low)\n")
  list(LENGTH files count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} content)
    file(WRITE ${root}/src/${path} "${content}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root}/src -DORDER=${root}/order.cmake
                          -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if(expect STREQUAL "")
    if(NOT rc EQUAL 0)
      set(failures "${failures}${name}: the check failed on a sound tree: ${said}\n" PARENT_SCOPE)
    endif()
  elseif(rc EQUAL 0)
    set(failures "${failures}${name}: the check passed, expected: ${expect}\n" PARENT_SCOPE)
  else()
    string(FIND "${said}" "${expect}" at)
    if(at EQUAL -1)
      set(failures "${failures}${name}: expected \"${expect}\" in: ${said}\n" PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(header "#pragma once\n")

check_case(sound
  "low/a.h;${header};mid/b.h;${header}#include \"low/a.h\"\n#include <vector>\n;high/c.cpp;#include \"mid/b.h\"\n#include \"high/d.h\"\n;high/d.h;${header}"
  "")
check_case(upward_include
  "high/c.h;${header};low/a.cpp;// the low layer\n\n#include <string>\n#include \"high/c.h\"\n"
  "src/low/a.cpp:4: low includes high/c.h of high, a layer above it (low sees low)")
check_case(upward_in_a_subfolder
  "mid/b.h;${header};low/art/a.h;${header}#include \"mid/b.h\"\n"
  "src/low/art/a.h:2: low includes mid/b.h of mid")
check_case(angle_brackets
  "high/c.h;${header};mid/b.h;${header}#include <high/c.h>\n"
  "src/mid/b.h:2: mid includes high/c.h of high")
check_case(relative_path_out_of_the_folder
  "high/c.h;${header};low/a.h;${header}#include \"../high/c.h\"\n"
  "src/low/a.h:2: low includes ../high/c.h of high")
check_case(every_fault_listed
  "high/c.h;${header};low/a.h;${header}#include \"high/c.h\"\n;mid/b.h;${header}#include \"high/c.h\"\n"
  "src/low/a.h:2: low includes high/c.h of high, a layer above it (low sees low) src/mid/b.h:2: mid includes high/c.h")
check_case(folder_without_a_layer
  "extra/e.h;${header}"
  "src/extra: not a layer")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "layer check: all cases behave")

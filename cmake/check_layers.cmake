# The layer check: every folder of SOURCE_DIR is a declared layer, and every file of a layer
# includes only files of the layers it sees. ORDER is the file layers.cmake writes: LAYERS, the
# layers in order, and SEES_<layer>, the folders each may include. Every forbidden include is
# listed with its file and line before the check fails.
#
#   cmake -DSOURCE_DIR=src -DORDER=build/sanitize/layers/order.cmake -P cmake/check_layers.cmake

cmake_minimum_required(VERSION 3.25)
include(${ORDER})
get_filename_component(SOURCE_DIR ${SOURCE_DIR} REALPATH)
set(faults "")

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SOURCE_DIR}/${folder} AND NOT folder IN_LIST LAYERS)
    string(APPEND faults "src/${folder}: not a layer; give it its place in the layer order "
                         "(skylift_layer in CMakeLists.txt)\n")
  endif()
endforeach()

# The layer (first folder below SOURCE_DIR) that `path` lies in; empty outside SOURCE_DIR.
function(layer_of path out)
  get_filename_component(path ${path} REALPATH)
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${path})
  if(rel MATCHES "^\\.\\./" OR NOT rel MATCHES "/")
    set(${out} "" PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" layer ${rel})
    set(${out} ${layer} PARENT_SCOPE)
  endif()
endfunction()

foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    if(NOT includes)
      continue()
    endif()
    get_filename_component(dir ${file} DIRECTORY)
    file(READ ${file} content)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1;\\2" parts
                           "${line}")
      list(GET parts 0 quote)
      list(GET parts 1 header)
      # Where the compiler finds it: beside the including file first (quoted form only), then
      # at the root of the sources.
      set(target "")
      if(quote STREQUAL "\"" AND EXISTS ${dir}/${header})
        set(target ${dir}/${header})
      elseif(EXISTS ${SOURCE_DIR}/${header})
        set(target ${SOURCE_DIR}/${header})
      endif()
      if(NOT target)
        continue()
      endif()
      layer_of(${target} included)
      if(NOT included OR included IN_LIST SEES_${layer})
        continue()
      endif()
      string(FIND "${content}" "${line}" at)
      string(SUBSTRING "${content}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      file(RELATIVE_PATH shown ${SOURCE_DIR}/.. ${file})
      list(JOIN SEES_${layer} ", " seen)
      string(APPEND faults "${shown}:${number}: ${layer} includes ${header} of ${included}, "
                           "a layer above it (${layer} sees ${seen})\n")
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The layers' includes break the layer order:\n${faults}"
                      "Move the declaration down to where it belongs, or give the lower layer an "
                      "interface or callback that the upper one implements.")
endif()

# The game's layers. Each folder of src/ is one library that may include its own headers and
# those of the layers it depends on (directly or further down), nothing else:
#
#   skylift_layer(player DEPENDS presentation)
#
# makes skylift_player from src/player/**.cpp, linked to skylift_presentation, and compiled
# against an include root of its own (build/<preset>/layers/player) that holds links to just the
# folders the layer may see. An include of a folder above therefore does not compile, and the
# layer check (check_layers.cmake, run before anything is compiled) names the offending line.
# A folder with no sources yet is an interface library, so the order can name it in advance.
# PROGRAM declares the layer of the executable's folder: its include root and place in the order,
# no library (the caller adds the executable and gives it skylift_layer_includes).

set(SKYLIFT_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

function(skylift_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROGRAM" "" "DEPENDS")
  set(sees ${name})
  foreach(dep IN LISTS arg_DEPENDS)
    get_property(known GLOBAL PROPERTY SKYLIFT_LAYERS)
    if(NOT dep IN_LIST known)
      message(FATAL_ERROR "layer ${name} depends on ${dep}, which is not declared before it")
    endif()
    get_property(dep_sees GLOBAL PROPERTY SKYLIFT_LAYER_SEES_${dep})
    list(APPEND sees ${dep_sees})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set_property(GLOBAL APPEND PROPERTY SKYLIFT_LAYERS ${name})
  set_property(GLOBAL PROPERTY SKYLIFT_LAYER_SEES_${name} ${sees})

  # The include root: links to the visible folders (stale links from an older order go).
  set(root ${SKYLIFT_LAYER_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  file(GLOB links LIST_DIRECTORIES true ${root}/*)
  foreach(link IN LISTS links)
    get_filename_component(folder ${link} NAME)
    if(NOT folder IN_LIST sees OR NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${folder})
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(folder IN LISTS sees)
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/${folder} AND NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()

  if(arg_PROGRAM)
    return()
  endif()
  list(TRANSFORM arg_DEPENDS PREPEND skylift_ OUTPUT_VARIABLE libraries)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(skylift_${name} STATIC ${sources})
    target_include_directories(skylift_${name} PRIVATE ${root})
    target_link_libraries(skylift_${name} PUBLIC ${libraries})
    add_dependencies(skylift_${name} skylift_layer_check)
  else()
    add_library(skylift_${name} INTERFACE)
    target_link_libraries(skylift_${name} INTERFACE ${libraries})
  endif()
endfunction()

# Lets a target outside src/ (the game's executable, a tool) include exactly what `layer` sees.
function(skylift_layer_includes target layer)
  target_include_directories(${target} PRIVATE ${SKYLIFT_LAYER_ROOTS}/${layer})
  add_dependencies(${target} skylift_layer_check)
endfunction()

# After the last skylift_layer: writes the order for the check and runs the check before any
# layer compiles, again whenever a source or header changes.
function(skylift_layer_check)
  get_property(layers GLOBAL PROPERTY SKYLIFT_LAYERS)
  set(table "set(LAYERS ${layers})\n")
  foreach(name IN LISTS layers)
    get_property(sees GLOBAL PROPERTY SKYLIFT_LAYER_SEES_${name})
    string(APPEND table "set(SEES_${name} ${sees})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${SKYLIFT_LAYER_ROOTS}/order.cmake CONTENT "${table}")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
       ${CMAKE_SOURCE_DIR}/src/*.h)
  set(stamp ${SKYLIFT_LAYER_ROOTS}/checked.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src
            -DORDER=${SKYLIFT_LAYER_ROOTS}/order.cmake
            -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${SKYLIFT_LAYER_ROOTS}/order.cmake ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the layers' includes"
    VERBATIM)
  add_custom_target(skylift_layer_check DEPENDS ${stamp})
endfunction()

# The layers of our code: each folder of src/ is one object library that may include only its own
# folder and the folders of the layers below it. Each layer compiles against an include root of its
# own that holds links to exactly those folders, so an include of a higher layer ("game/..." in the
# engine, quoted or in angle brackets) does not compile.
#
#   lantern_layer(TARGET FOLDER [SOURCES file...] [BELOW lower-target...])
#
# A layer without sources is headers alone (an interface library) that the layers above see.
# FOLDER is a folder beside the CMakeLists.txt that calls it; the include roots are made under the
# build folder.

function(lantern_layer target folder)
  cmake_parse_arguments(LAYER "" "" "SOURCES;BELOW" ${ARGN})
  if(NOT LAYER_SOURCES)
    add_library(${target} INTERFACE)
    set_target_properties(${target} PROPERTIES LANTERN_LAYER_FOLDERS "${folder}")
    return()
  endif()
  add_library(${target} OBJECT ${LAYER_SOURCES})
  set(folders ${folder})
  foreach(below IN LISTS LAYER_BELOW)
    get_target_property(lower ${below} LANTERN_LAYER_FOLDERS)
    list(APPEND folders ${lower})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(root "${CMAKE_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(GLOB stale LIST_DIRECTORIES true "${root}/*")
  foreach(link IN LISTS stale)
    file(REMOVE "${link}") # the link only: its folder stays
  endforeach()
  foreach(visible IN LISTS folders)
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${visible}" "${root}/${visible}" SYMBOLIC)
  endforeach()
  set_target_properties(${target} PROPERTIES LANTERN_LAYER_FOLDERS "${folders}")
  target_include_directories(${target} PRIVATE "${root}")
  target_link_libraries(${target} PUBLIC ${LAYER_BELOW})
  if(COMMAND lantern_warnings)
    lantern_warnings(${target})
  endif()
endfunction()

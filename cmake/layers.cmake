# One library per source folder, each seeing only the headers of the folders
# it may use.
#
# A library's headers are published through an include view of its own in the
# build tree (symbolic links to the folder's headers under the folder's
# name); src/ itself is never an include directory of the program's code. A
# library sees its own view and the views of the libraries it links, so an
# include that runs up a floor ("engine/run.h" from office/, or "os/sim/..."
# from os/) names a file that does not exist for it and the build fails.

function(zv_include_view target)
  set(view ${CMAKE_BINARY_DIR}/include-views/${target})
  file(REMOVE_RECURSE ${view})
  foreach(folder ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h ${CMAKE_SOURCE_DIR}/src/${folder}/*.inc)
    file(MAKE_DIRECTORY ${view}/${folder})
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${view}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${view})
endfunction()

# zv_layer(<name> [OBJECT] FOLDERS <folder>... [DEPS <library>...])
# The sources are the .cpp files of the folders. OBJECT makes an object
# library: used for the seam's implementations, which the portable routines
# below them call, so that their objects are always part of the link.
function(zv_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT" "" "FOLDERS;DEPS")
  set(sources)
  foreach(folder ${arg_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(arg_OBJECT)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_compile_options(${name} PRIVATE ${ZV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${arg_DEPS})
  zv_include_view(${name} ${arg_FOLDERS})
endfunction()

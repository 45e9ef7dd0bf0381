# Fails when a source file includes a folder or a file it may not: each layer sees only the
# layers below it, so that no two folders include each other, and no folder includes the
# program's own files at the top of src/.
#   platform    the machine: screen, text, font, keys, line input
#   rules       the board, its jump table, the rating, the analysis
#   graphics    the pictures: platform, rules
#   core        the game: platform, rules, graphics
#   presenters  how the machine is shown and fed: platform
#   src/*       the programs: every folder; the page (web_main.cpp) has no command line
cmake_minimum_required(VERSION 3.25)
set(allowed_platform platform)
set(allowed_rules rules)
set(allowed_graphics platform rules graphics)
set(allowed_core platform rules graphics core)
set(allowed_presenters platform presenters)
set(folders platform rules graphics core presenters)
set(allowed_top ${folders})
# The top's own headers, and the files that may not include each.
set(not_for_options.hpp web_main.cpp)
set(not_for_version.hpp web_main.cpp)
set(not_for_program_setup.hpp web_main.cpp)

function(check_includes source folder)
  file(STRINGS "${source}" includes REGEX "^#include \"")
  get_filename_component(name "${source}" NAME)
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include \"([a-z_]+)/")
      if(NOT CMAKE_MATCH_1 IN_LIST allowed_${folder})
        message(FATAL_ERROR "${source}: ${folder}/ may not include ${CMAKE_MATCH_1}/ (${line})")
      endif()
    elseif(line MATCHES "^#include \"([a-z_.]+)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT folder STREQUAL "top" OR name IN_LIST not_for_${header}
         OR NOT DEFINED not_for_${header})
        message(FATAL_ERROR "${source} may not include ${header} (${line})")
      endif()
    endif()
  endforeach()
endfunction()

foreach(folder IN LISTS folders)
  file(GLOB sources "${SRC}/${folder}/*.cpp" "${SRC}/${folder}/*.hpp")
  foreach(source IN LISTS sources)
    check_includes("${source}" ${folder})
  endforeach()
endforeach()
file(GLOB sources "${SRC}/*.cpp" "${SRC}/*.hpp")
foreach(source IN LISTS sources)
  check_includes("${source}" top)
endforeach()

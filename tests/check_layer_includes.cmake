# Fails when a source file includes a folder or a file it may not: each layer sees only the
# layers below it, so that no two folders include each other, and no folder includes the
# program's own files at the top of src/.
#   platform    the machine: screen, text, font, keys, line input
#   rules       the board, its jump table, the rating, the analysis
#   graphics    the pictures: platform, rules
#   core        the game: platform, rules, graphics
#   presenters  how the machine is shown and fed: platform; a room of it (window/, web/,
#               headless/) what the presenters share and its own room, never another's, and
#               what they share no room
#   src/*       the programs: every folder; the page (web_main.cpp) has no command line
# And SDL and X11 are the window's alone: only presenters/window/ includes their headers.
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
set(not_for_help_text.hpp web_main.cpp)

set(presenter_rooms window web headless)

function(check_includes source folder room)
  file(STRINGS "${source}" system_includes REGEX "^#include <(SDL|X11/)")
  if(system_includes AND NOT room STREQUAL "window")
    list(GET system_includes 0 first)
    message(FATAL_ERROR "${source}: only presenters/window/ includes SDL or X11 (${first})")
  endif()
  file(STRINGS "${source}" includes REGEX "^#include \"")
  get_filename_component(name "${source}" NAME)
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include \"presenters/([a-z_]+)/" AND folder STREQUAL "presenters"
       AND NOT CMAKE_MATCH_1 STREQUAL room)
      set(where "presenters/")
      if(room)
        set(where "presenters/${room}/")
      endif()
      message(FATAL_ERROR "${source}: ${where} may not include presenters/${CMAKE_MATCH_1}/ (${line})")
    endif()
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

# Every file of every folder, its subfolders' too: a file in a subfolder that is no presenter's
# room fails, so that none is left unread.
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE "${SRC}/${folder}" "${SRC}/${folder}/*.cpp"
       "${SRC}/${folder}/*.hpp")
  foreach(source IN LISTS sources)
    set(room "")
    if(source MATCHES "^([^/]+)/")
      set(room "${CMAKE_MATCH_1}")
      if(NOT folder STREQUAL "presenters" OR NOT room IN_LIST presenter_rooms)
        message(FATAL_ERROR "${SRC}/${folder}/${source}: ${folder}/${room}/ is no room the layers know")
      endif()
    endif()
    check_includes("${SRC}/${folder}/${source}" ${folder} "${room}")
  endforeach()
endforeach()
file(GLOB sources "${SRC}/*.cpp" "${SRC}/*.hpp")
foreach(source IN LISTS sources)
  check_includes("${source}" top "")
endforeach()

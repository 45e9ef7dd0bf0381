# Fails when a source folder includes a folder it may not: each layer sees only the layers below
# it, so that no two folders include each other.
#   platform    the machine: screen, text, font, keys, line input
#   rules       the board, its jump table, the rating, the analysis
#   graphics    the pictures: platform, rules
#   core        the game: platform, rules, graphics
#   presenters  how the machine is shown and fed: platform
cmake_minimum_required(VERSION 3.25)
set(allowed_platform platform)
set(allowed_rules rules)
set(allowed_graphics platform rules graphics)
set(allowed_core platform rules graphics core)
set(allowed_presenters platform presenters)
set(folders platform rules graphics core presenters)

foreach(folder IN LISTS folders)
  file(GLOB sources "${SRC}/${folder}/*.cpp" "${SRC}/${folder}/*.hpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" included "${line}")
      if(NOT included IN_LIST allowed_${folder})
        message(FATAL_ERROR "${source}: ${folder}/ may not include ${included}/ (${line})")
      endif()
    endforeach()
  endforeach()
endforeach()

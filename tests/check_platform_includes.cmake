# Fails when a file of the screen and keyboard layer includes anything of the game.
file(GLOB sources "${DIR}/*.cpp" "${DIR}/*.hpp")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "#include \"(core|graphics)/")
  if(includes)
    message(FATAL_ERROR "${source} includes game code: ${includes}")
  endif()
endforeach()

# Fails when a file of the screen and keyboard layer includes anything of the game or of the
# presenters that show it.
file(GLOB sources "${DIR}/*.cpp" "${DIR}/*.hpp")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "#include \"(core|graphics|presenters)/")
  if(includes)
    message(FATAL_ERROR "${source} includes code above the platform: ${includes}")
  endif()
endforeach()

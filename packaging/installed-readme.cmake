# cmake -DREADME=IN -DOUTPUT=OUT -DINSTALLED=NAMES -P installed-readme.cmake: the README as the
# doc folder holds it, beside the files named in INSTALLED (file names between "|"). A link to
# one of them points at it there ("docs/faithfulness.md" becomes "faithfulness.md"); a link to
# a file left out (the development notes) keeps its words without the link, and a picture
# left out goes with its line. Links that leave the folder (https:, mailto:) stay as written.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" INSTALLED "${INSTALLED}")
file(READ "${README}" text)

# Markdown links, [words](target) and ![words](target); the target up to the first ")".
string(REGEX MATCHALL "!?\\[[^]\n]*\\]\\([^)\n]*\\)" links "${text}")
list(REMOVE_DUPLICATES links)
foreach(link IN LISTS links)
  string(REGEX MATCH "^(!?)\\[([^]\n]*)\\]\\(([^)#\n]*)([^)\n]*)\\)$" parts "${link}")
  set(picture "${CMAKE_MATCH_1}")
  set(words "${CMAKE_MATCH_2}")
  set(target "${CMAKE_MATCH_3}")
  set(anchor "${CMAKE_MATCH_4}")
  if(target MATCHES ":" OR target STREQUAL "")
    continue()
  endif()
  get_filename_component(name "${target}" NAME)
  if(name IN_LIST INSTALLED)
    # A link that shows its own target shows the new one.
    if(words STREQUAL target)
      set(words "${name}")
    endif()
    string(REPLACE "${link}" "${picture}[${words}](${name}${anchor})" text "${text}")
  elseif(picture)
    # A picture stands alone, with a blank line after it.
    string(REPLACE "${link}\n\n" "" text "${text}")
    string(REPLACE "${link}" "" text "${text}")
  else()
    string(REPLACE "${link}" "${words}" text "${text}")
  endif()
endforeach()

file(WRITE "${OUTPUT}.tmp" "${text}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

# cmake -DSOURCE=index.html -DOUTPUT=... -DFILES=a;b;... -P page_lists.cmake: the page with the
# list it names written in from the build's list of its files: the files it fetches again past
# the browser's cache when it fails to start (FILES, with "./" for the page itself).
set(names "\"./\"")
foreach(name IN LISTS FILES)
  string(APPEND names ", \"${name}\"")
endforeach()
set(PAGE_FILES "${names}")
configure_file("${SOURCE}" "${OUTPUT}.tmp" @ONLY)
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

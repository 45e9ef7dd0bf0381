# cmake -DSOURCE=index.html -DOUTPUT=... -DFILES=a;b;... -DMODULES=a.js;... -P page_lists.cmake:
# the page with the lists it names written in from the build's list of its files: the files it
# fetches again past the browser's cache when it fails to start (FILES, with "./" for the page
# itself), and a module preload for each of MODULES.
set(names "\"./\"")
foreach(name IN LISTS FILES)
  string(APPEND names ", \"${name}\"")
endforeach()
set(preloads ${MODULES})
list(TRANSFORM preloads PREPEND "<link rel=\"modulepreload\" href=\"")
list(TRANSFORM preloads APPEND "\">")
list(JOIN preloads "\n" MODULE_PRELOADS)
set(PAGE_FILES "${names}")
configure_file("${SOURCE}" "${OUTPUT}.tmp" @ONLY)
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

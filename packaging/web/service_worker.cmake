# cmake -DSOURCE=sw.js -DOUTPUT=... -DVERSION=... -DROOT=... -DFILES=a;b;...
# -P service_worker.cmake: the page's service worker with the list of files it keeps (FILES,
# named from ROOT, the page's folder), the digest of each, and a cache name made of VERSION and
# their digest.
set(digests "")
set(names "\"./\"")
file(SHA256 "${ROOT}/index.html" digest)
set(FILE_DIGESTS "\"./\": \"${digest}\"")
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" digest)
  string(APPEND digests "${digest}")
  file(RELATIVE_PATH name "${ROOT}" "${file}")
  string(APPEND names ", \"${name}\"")
  string(APPEND FILE_DIGESTS ", \"${name}\": \"${digest}\"")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 12 digest)
set(CACHE_NAME "zevra-${VERSION}-${digest}")
set(FILE_NAMES "${names}")
configure_file("${SOURCE}" "${OUTPUT}.tmp" @ONLY)
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

# Writes the site's service worker from sw.js.in, its cache named for the
# version and a digest of every other file of the site, so that any change
# of content gives a new worker and a new cache.
# Usage: cmake -DSOURCE_DIR=web -DSITE_DIR=site -DPROJECT_VERSION=1.1 -P worker.cmake
cmake_minimum_required(VERSION 3.20)
set(digests "")
foreach(file index.html manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png)
  file(SHA256 ${SITE_DIR}/${file} digest)
  string(APPEND digests "${digest} ${file}\n")
endforeach()
string(SHA256 SITE_DIGEST "${digests}")
string(SUBSTRING "${SITE_DIGEST}" 0 16 SITE_DIGEST)
configure_file(${SOURCE_DIR}/sw.js.in ${SITE_DIR}/sw.js @ONLY)

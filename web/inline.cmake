# Makes the one-file page: page.html with page.css, the compiled module,
# run.js and page.js put in the places marked for them.
# With -DSITE=ON the page is the installable site's index.html: it links
# the manifest and icons and registers the service worker.
# Usage: cmake -DSOURCE_DIR=web -DMODULE=cwcalc.js -DOUTPUT=cwcalc.html [-DSITE=ON] -P inline.cmake
cmake_minimum_required(VERSION 3.20)
file(READ ${SOURCE_DIR}/page.html page)
file(READ ${SOURCE_DIR}/page.css style)
file(READ ${MODULE} module)
file(READ ${SOURCE_DIR}/run.js run)
file(READ ${SOURCE_DIR}/page.js script)
# A "</script" inside a script would end it early.
foreach(part module run script)
  string(FIND "${${part}}" "</script" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${part} holds </script and cannot be inlined")
  endif()
endforeach()
string(REPLACE "/*=STYLE=*/" "${style}" page "${page}")
string(REPLACE "/*=MODULE=*/" "${module}" page "${page}")
string(REPLACE "/*=RUN=*/" "${run}" page "${page}")
string(REPLACE "/*=SCRIPT=*/" "${script}" page "${page}")
set(head "")
set(site "")
if(SITE)
  set(head "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n<meta name=\"theme-color\" content=\"#0969da\">\n<link rel=\"icon\" href=\"icon-192.png\">\n<link rel=\"apple-touch-icon\" href=\"icon-192.png\">")
  set(site "<script>if (\"serviceWorker\" in navigator) navigator.serviceWorker.register(\"sw.js\");</script>")
endif()
string(REPLACE "<!--=HEAD=-->" "${head}" page "${page}")
string(REPLACE "<!--=SITE=-->" "${site}" page "${page}")
file(WRITE ${OUTPUT} "${page}")

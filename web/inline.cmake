# Makes the one-file page: page.html with page.css, the compiled module,
# run.js and page.js put in the places marked for them.
# Usage: cmake -DSOURCE_DIR=web -DMODULE=cwcalc.js -DOUTPUT=cwcalc.html -P inline.cmake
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
file(WRITE ${OUTPUT} "${page}")

# WebAssembly with Emscripten (Debian: emscripten), for the offline page.
# This finds Emscripten's own toolchain file from em-config, or from
# EMSCRIPTEN_ROOT in the environment.
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_emscripten_root $ENV{EMSCRIPTEN_ROOT})
else()
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _emscripten_root
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "Emscripten not found: install it (Debian: emscripten) or set EMSCRIPTEN_ROOT")
  endif()
endif()
include(${_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
set(CWCALC_TARGET_NAME web)

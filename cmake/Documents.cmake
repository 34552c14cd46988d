# The manual page, with the project version filled in, and the documents a
# package carries: the licence, the copyright file in Debian's
# machine-readable format and a changelog. The manual page and changelog are
# compressed as Debian wants them, without a name or time stamp (gzip -n), so
# that builds stay reproducible.
set(CWCALC_MAINTAINER "PLACEHOLDER - set CWCALC_MAINTAINER <maintainer@placeholder.invalid>"
    CACHE STRING "Package maintainer, \"Name <address>\"; a packager gives a real one")

# The README for Windows: plain text with CRLF line ends, made from the
# parts of README.md marked for it, so that it cannot drift from it.
set(_readme_txt ${PROJECT_BINARY_DIR}/doc/README.txt)
add_custom_command(OUTPUT ${_readme_txt}
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${_readme_txt}
          -P ${PROJECT_SOURCE_DIR}/cmake/WindowsReadme.cmake
  DEPENDS README.md cmake/WindowsReadme.cmake
  COMMENT "Writing README.txt for Windows")
add_custom_target(windows_readme ALL DEPENDS ${_readme_txt})

# On Windows: that README and the licence, beside cwcalc.exe.
if(WIN32)
  install(FILES ${_readme_txt} DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  return()
endif()

set(_doc ${PROJECT_BINARY_DIR}/doc)
include(${PROJECT_SOURCE_DIR}/cmake/Limits.cmake)
configure_file(doc/cwcalc.1.in ${_doc}/cwcalc.1 @ONLY)
configure_file(doc/debian/changelog.in ${_doc}/changelog @ONLY)

find_program(CWCALC_GZIP gzip)
if(CWCALC_GZIP)
  add_custom_command(OUTPUT ${_doc}/cwcalc.1.gz ${_doc}/changelog.gz
    COMMAND ${CWCALC_GZIP} -9nkf ${_doc}/cwcalc.1 ${_doc}/changelog
    DEPENDS ${_doc}/cwcalc.1 ${_doc}/changelog
    COMMENT "Compressing the manual page and changelog")
  add_custom_target(documents ALL DEPENDS ${_doc}/cwcalc.1.gz ${_doc}/changelog.gz)
  install(FILES ${_doc}/cwcalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  message(STATUS "gzip not found: the manual page and changelog are installed uncompressed")
  install(FILES ${_doc}/cwcalc.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_doc}/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES LICENSE doc/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

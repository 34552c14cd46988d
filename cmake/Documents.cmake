# The manual page, with the project version filled in, and the documents a
# package carries: the licence, the copyright file in Debian's
# machine-readable format and a changelog. The manual page and changelog are
# compressed as Debian wants them, without a name or time stamp (gzip -n), so
# that builds stay reproducible.
set(CWCALC_MAINTAINER "PLACEHOLDER - set CWCALC_MAINTAINER <maintainer@placeholder.invalid>"
    CACHE STRING "Package maintainer, \"Name <address>\"; a packager gives a real one")

# On Windows: the README as text and the licence, beside cwcalc.exe.
if(WIN32)
  install(FILES README.md DESTINATION . RENAME README.txt)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  return()
endif()

set(_doc ${PROJECT_BINARY_DIR}/doc)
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

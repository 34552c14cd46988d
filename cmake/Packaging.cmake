# Packages made by CPack from the install rules: a .deb that installs
# /usr/bin/cwcalc and its manual page, and a .tar.gz of bin/ and share/.
set(CPACK_PACKAGE_NAME cwcalc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "cwcalc developers")
set(CPACK_PACKAGE_CONTACT "${CWCALC_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tin-can waveguide antenna feed calculator for Wi-Fi")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Given the inner diameter of a can and a Wi-Fi channel (2.4, 5 or 6 GHz) or a\n"
  "frequency, cwcalc tells whether the can suits it and prints where the\n"
  "quarter-wave feed probe goes, how long it is and how long the can must be,\n"
  "with the TE11 and TM01 cutoffs and the guide and free-space wavelengths.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A build for a named target (a toolchain preset) makes one package named
# after it: a .zip for Windows, a .tar.gz for the static Linux builds.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(CWCALC_STATIC)
  set(CPACK_GENERATOR TGZ)
else()
  set(CPACK_GENERATOR "DEB;TGZ")
endif()
if(CWCALC_TARGET_NAME)
  set(CPACK_PACKAGE_FILE_NAME "cwcalc-${PROJECT_VERSION}-${CWCALC_TARGET_NAME}")
else()
  set(CPACK_PACKAGE_FILE_NAME "cwcalc-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies (just the C library) are read off the executable
# where dpkg-shlibdeps is available.
find_program(CWCALC_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CWCALC_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)

# The Debian package made by `cpack -G DEB` (scripts/package.sh): every
# program, the manual pages and the documentation, with the package's
# dependencies worked out by dpkg-shlibdeps from the shared libraries the
# programs link.
set(CPACK_PACKAGE_NAME zelt)
set(CPACK_PACKAGE_VENDOR "ZELT for Linux")
set(CPACK_PACKAGE_CONTACT "ZELT for Linux <zelt@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "time-and-billing back office: timekeepers, codes, clients, case-management merges")
set(CPACK_PACKAGE_DESCRIPTION
    "ZELT is the back office of a time-and-billing system for offices that bill\
 clients, case by case, for timekeepers' time and for costs: text-screen\
 programs that share fixed-length record files in one data directory.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_GENERATOR DEB)
include(CPack)

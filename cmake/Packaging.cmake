# One Debian package per program, at the programs' version, with run-time
# dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Brivo")
set(CPACK_PACKAGE_VERSION ${CALC_VERSION_TEXT})
set(CPACK_PACKAGE_CONTACT "Brivo calculator developers <calculators@brivo.invalid>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
get_property(CPACK_COMPONENTS_ALL GLOBAL PROPERTY CALC_PROGRAMS)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_NIGHTPAD_PACKAGE_NAME nightpad)
set(CPACK_COMPONENT_NIGHTPAD_DESCRIPTION
    "calculator for two numbers in a large dark window\n Adds, subtracts, multiplies or divides two numbers typed with a decimal\n comma or point and writes the result in the user's locale; division by\n zero and overflow are reported.")
# The faces that stand in for the skin's fonts.
set(CPACK_DEBIAN_NIGHTPAD_PACKAGE_RECOMMENDS "fonts-urw-base35, fonts-dejavu-core")

set(CPACK_DEBIAN_SUNPAD_PACKAGE_NAME sunpad)
set(CPACK_COMPONENT_SUNPAD_DESCRIPTION
    "calculator for two numbers in a small pale-yellow window\n Adds, subtracts, multiplies or divides two numbers typed with a decimal\n comma or point and writes the result in the user's locale; division by\n zero and overflow are reported.")
# Its captions are Russian: a default face with Cyrillic.
set(CPACK_DEBIAN_SUNPAD_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)

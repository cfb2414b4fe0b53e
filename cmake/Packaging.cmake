# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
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
# Stripped as dh_strip does it, .comment and .note sections included.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)
set(CPACK_STRIP_COMMAND ${CMAKE_STRIP})
# The same packages from every build of one commit: file times from the
# release time, and folders of mode 755 whatever the builder's umask.
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackTimes.cmake.in ${CMAKE_BINARY_DIR}/CPackTimes.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackTimes.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_SOURCE brivo-calculators)
# The synopsis, then the long description: CPack indents each line by one
# space itself, so the lines here start at the margin.
set(calc_long_description
    "Adds, subtracts, multiplies or divides two numbers typed with a decimal\ncomma or point and writes the result in the user's locale; division by\nzero and overflow are reported. Everything works from the keyboard too.")
# On a Wayland desktop Qt needs its Wayland platform plugin.
set(calc_recommends "qt6-wayland")

set(CPACK_DEBIAN_NIGHTPAD_PACKAGE_NAME nightpad)
set(CPACK_COMPONENT_NIGHTPAD_DESCRIPTION
    "calculator for two numbers in a large dark window\n${calc_long_description}\nnightpad shows a night picture with decorative captions in English.")
# The faces that stand in for the skin's fonts.
set(CPACK_DEBIAN_NIGHTPAD_PACKAGE_RECOMMENDS "fonts-urw-base35, fonts-dejavu-core, ${calc_recommends}")

set(CPACK_DEBIAN_SUNPAD_PACKAGE_NAME sunpad)
set(CPACK_COMPONENT_SUNPAD_DESCRIPTION
    "calculator for two numbers in a small pale-yellow window\n${calc_long_description}\nsunpad shows pale-yellow controls over a sunny picture, with Russian\ncaptions.")
# Its captions are Russian: a default face with Cyrillic, and Qt's own
# translations for its error box's button and its context menus.
set(CPACK_DEBIAN_SUNPAD_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n, ${calc_recommends}")

include(CPack)

# What `cmake --install` put in place, taken away again:
# `cmake --build BUILD_DIR --target uninstall`.
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)

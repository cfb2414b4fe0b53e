# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
include(GNUInstallDirs)

# add_calculator(PROGRAM ID reverse.dns.id PICTURE art/x.jpg PAINTER art/paint_x.cpp
#                DESCRIPTION "..."
#                MAN_SUMMARY "..." MAN_WINDOW "..." MAN_CLEAR "..." MAN_CLOSE "..."
#                MAN_TAB_ORDER "..." MAN_OTHER other-program)
# One calculator program from the directory it is called in: its skin table
# (skin.cpp) with the pictures and icons compiled in as resources under
# :/PROGRAM/, its main, the program that paints the picture (built on request
# only), and what installs it as a desktop application: ID.desktop,
# ID.metainfo.xml.in and icons/ (icon.svg, icon-N.png), its manual page
# (from packaging/calculator.1.in, filled with the MAN_ texts) and, in
# share/doc/PROGRAM, the copyright and changelog Debian asks for.
function(add_calculator program)
  cmake_parse_arguments(ARG ""
    "ID;PICTURE;PAINTER;DESCRIPTION;MAN_SUMMARY;MAN_WINDOW;MAN_CLEAR;MAN_CLOSE;MAN_TAB_ORDER;MAN_OTHER" ""
    ${ARGN})
  add_library(${program}_skin STATIC skin.cpp)
  target_include_directories(${program}_skin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${program}_skin PUBLIC calc_window)
  # The picture also at twice its size (PICTURE with "@2x" before ".jpg"),
  # and the icon in the sizes a window icon is drawn at up to scale 4.
  string(REPLACE ".jpg" "@2x.jpg" picture_2x ${ARG_PICTURE})
  qt_add_resources(${program}_skin ${program}_assets PREFIX /${program} BASE .
                   FILES ${ARG_PICTURE} ${picture_2x} icons/icon-64.png icons/icon-128.png icons/icon-256.png)
  # rcc writes each file's modification time (the checkout's) into the
  # program, unless SOURCE_DATE_EPOCH names another: the release time.
  set_property(DIRECTORY PROPERTY RULE_LAUNCH_CUSTOM
               "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CALC_SOURCE_DATE_EPOCH}")

  add_executable(${program} main.cpp)
  target_link_libraries(${program} PRIVATE ${program}_skin)

  # Version metadata from the project version, for the platforms that keep it
  # in the executable.
  if(WIN32)
    set(PROGRAM ${program})
    set(PROGRAM_DESCRIPTION "${ARG_DESCRIPTION}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/version.rc @ONLY)
    target_sources(${program} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/version.rc)
    set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  elseif(APPLE)
    set_target_properties(${program} PROPERTIES
      MACOSX_BUNDLE ON
      MACOSX_BUNDLE_BUNDLE_NAME ${program}
      MACOSX_BUNDLE_GUI_IDENTIFIER ${ARG_ID}
      MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
      MACOSX_BUNDLE_SHORT_VERSION_STRING ${CALC_VERSION_TEXT})
  endif()

  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${program}
                             BUNDLE DESTINATION . COMPONENT ${program})
  install(FILES ${ARG_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${program})
  configure_file(${ARG_ID}.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${ARG_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ARG_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${program})
  install(FILES icons/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${ARG_ID}.svg COMPONENT ${program})
  foreach(size 16 24 32 48 64 128 256)
    install(FILES icons/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${ARG_ID}.png COMPONENT ${program})
  endforeach()

  # Manual page and changelog compressed as Debian installs them: gzip -9,
  # without a name or time stamp, so that the package is reproducible.
  set(PROGRAM ${program})
  string(TOUPPER ${program} MAN_PROGRAM_UPPER)
  foreach(field SUMMARY WINDOW CLEAR CLOSE TAB_ORDER OTHER)
    set(MAN_${field} "${ARG_MAN_${field}}")
  endforeach()
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/calculator.1.in ${man_page} @ONLY)
  set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
  add_custom_command(OUTPUT ${man_page}.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
                     COMMAND gzip -9nc ${man_page} > ${man_page}.gz
                     COMMAND gzip -9nc ${changelog} > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
                     DEPENDS ${man_page} ${changelog} VERBATIM)
  add_custom_target(${program}_docs ALL DEPENDS ${man_page}.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${program})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${program} COMPONENT ${program})

  set_property(GLOBAL APPEND PROPERTY CALC_PROGRAMS ${program})

  get_filename_component(painter ${ARG_PAINTER} NAME_WE)
  add_executable(${painter} EXCLUDE_FROM_ALL ${ARG_PAINTER})
  target_include_directories(${painter} PRIVATE ${PROJECT_SOURCE_DIR}/art)
  target_link_libraries(${painter} PRIVATE Qt6::Gui)
endfunction()

# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The one version record is the changelog's newest entry: the version as the
# programs show it (1.00), the four-part file version (1.0.0.0) and the
# release date of the metainfo and manual pages all come from it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog changelog_head LIMIT_COUNT 1)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^[a-z0-9-]+ \\(([0-9]+)\\.([0-9]+)\\)")
  message(FATAL_ERROR "packaging/changelog: no version in '${changelog_head}'")
endif()
set(CALC_VERSION_TEXT "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
string(REGEX REPLACE "^0+([0-9])" "\\1" version_minor "${CMAKE_MATCH_2}")
set(version_four_part "${CMAKE_MATCH_1}.${version_minor}.0.0")
if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in '${changelog_trailer}'")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_month_name ${CMAKE_MATCH_2})
set(release_year ${CMAKE_MATCH_3})
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_names ${release_month_name} release_month)
math(EXPR release_month "${release_month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${release_day}" day_digits)
if(day_digits EQUAL 1)
  set(release_day "0${release_day}")
endif()
if(release_month LESS 10)
  set(release_month "0${release_month}")
endif()
set(CALC_RELEASE_DATE "${release_year}-${release_month}-${release_day}")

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
if(NOT changelog_trailer MATCHES
   ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "packaging/changelog: no date in '${changelog_trailer}'")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_month_name ${CMAKE_MATCH_2})
set(release_year ${CMAKE_MATCH_3})
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_names ${release_month_name} release_month)
math(EXPR release_month "${release_month} + 1" OUTPUT_FORMAT DECIMAL)

# The release time as seconds since 1970 (SOURCE_DATE_EPOCH): the time every
# file of the packages and of the programs' resources carries, so that two
# builds of one commit are alike whenever and wherever they are made.
set(offset_sign "${CMAKE_MATCH_7}")
set(time_fields "${CMAKE_MATCH_4};${CMAKE_MATCH_5};${CMAKE_MATCH_6};${CMAKE_MATCH_8};${CMAKE_MATCH_9}")
set(time_values)
foreach(field IN LISTS time_fields)
  math(EXPR value "1${field} - 100") # the field without its leading zero
  list(APPEND time_values ${value})
endforeach()
list(GET time_values 0 hours)
list(GET time_values 1 minutes)
list(GET time_values 2 seconds)
list(GET time_values 3 offset_hours)
list(GET time_values 4 offset_minutes)
# Days since 1970 from the civil date, as Howard Hinnant's days_from_civil.
if(release_month GREATER 2)
  set(shifted_year ${release_year})
  math(EXPR shifted_month "${release_month} - 3")
else()
  math(EXPR shifted_year "${release_year} - 1")
  math(EXPR shifted_month "${release_month} + 9")
endif()
math(EXPR era "${shifted_year} / 400")
math(EXPR year_of_era "${shifted_year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${release_day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR CALC_SOURCE_DATE_EPOCH
     "${days} * 86400 + ${hours} * 3600 + ${minutes} * 60 + ${seconds} - (${offset_sign}1) * (${offset_hours} * 3600 + ${offset_minutes} * 60)")
string(LENGTH "${release_day}" day_digits)
if(day_digits EQUAL 1)
  set(release_day "0${release_day}")
endif()
if(release_month LESS 10)
  set(release_month "0${release_month}")
endif()
set(CALC_RELEASE_DATE "${release_year}-${release_month}-${release_day}")

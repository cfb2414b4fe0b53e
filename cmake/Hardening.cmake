# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Debian's hardening flags (fortify, stack protector, format checks, relro,
# bind-now) as dpkg-buildflags gives them, for every target. The build type
# keeps its own optimisation and debug flags. Skipped when dpkg-buildflags is
# missing, and under the sanitizers, which do not combine with fortify.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS OR CALC_SANITIZE OR CALC_FUZZ)
  return()
endif()

function(calc_dpkg_buildflags kind out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

calc_dpkg_buildflags(CPPFLAGS hardening_cppflags)
calc_dpkg_buildflags(CXXFLAGS hardening_cxxflags)
calc_dpkg_buildflags(LDFLAGS hardening_ldflags)
add_compile_options(${hardening_cppflags} ${hardening_cxxflags})
add_link_options(${hardening_ldflags})
# What newer dpkg adds on amd64 (stack clash and control-flow protection),
# where this compiler knows it: hardening-check asks for both.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" have_flag)
  check_cxx_compiler_flag(${flag} ${have_flag})
  if(${have_flag})
    list(APPEND hardening_cxxflags ${flag})
    add_compile_options(${flag})
  endif()
endforeach()
message(STATUS "Debian hardening flags: ${hardening_cppflags} ${hardening_cxxflags} ${hardening_ldflags}")

# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Debian's hardening flags for every target, in every configure of the
# tree: what bookworm's `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives (fortify, stack protector, format checks, PIE,
# relro, bind-now), written out here so that they hold whether or not
# dpkg-dev is installed, plus the stack clash and control-flow protection
# that newer dpkg adds on amd64, where this compiler knows them. The build
# type keeps its own optimisation and debug flags. Skipped under the
# sanitizers, which do not combine with fortify.
#
# Also what makes two builds of one commit alike: file names in the
# programs (debug information, __FILE__) are written relative to the
# source and build folders, whichever folders those are.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

if(CALC_SANITIZE OR CALC_FUZZ)
  return()
endif()

# Fortify needs optimisation; without it glibc warns, which -Werror fails.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_compile_options(-Wdate-time -fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)
# Position-independent executables (-fPIE, -pie); their static libraries
# are compiled -fPIC, which without -fno-semantic-interposition keeps the
# compiler from inlining one exported function into another, as if a
# shared library could replace it.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_compile_options(-fno-semantic-interposition)

include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" have_flag)
  check_cxx_compiler_flag(${flag} ${have_flag})
  if(${have_flag})
    add_compile_options(${flag})
  endif()
endforeach()

# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by the uninstall target in the build folder: removes every file that
# `cmake --install` listed in install_manifest.txt (DESTDIR as then).
if(NOT EXISTS install_manifest.txt)
  message(FATAL_ERROR "No install_manifest.txt here: nothing was installed from this build folder.")
endif()
file(STRINGS install_manifest.txt installed)
foreach(file IN LISTS installed)
  if(EXISTS "$ENV{DESTDIR}${file}" OR IS_SYMLINK "$ENV{DESTDIR}${file}")
    message(STATUS "Removing $ENV{DESTDIR}${file}")
    file(REMOVE "$ENV{DESTDIR}${file}")
  endif()
endforeach()

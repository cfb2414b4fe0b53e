# SPDX-FileCopyrightText: 2026 Brivo calculator developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Run by CPack on the staged files before they are packed: strips the
# programs with the options Debian's dh_strip uses.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/*")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_STRIP_COMMAND} --remove-section=.comment --remove-section=.note
                          --strip-unneeded ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

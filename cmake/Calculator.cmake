# add_calculator(PROGRAM PICTURE art/x.jpg PAINTER art/paint_x.cpp)
# One calculator program from the directory it is called in: its skin table
# (skin.cpp) with the picture and icon compiled in as resources under
# :/PROGRAM/, its main, and the program that paints the picture
# (target paint_PICTURENAME, built on request only).
function(add_calculator program)
  cmake_parse_arguments(ARG "" "PICTURE;PAINTER" "" ${ARGN})
  add_library(${program}_skin STATIC skin.cpp)
  target_include_directories(${program}_skin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${program}_skin PUBLIC calc_window)
  qt_add_resources(${program}_skin ${program}_assets PREFIX /${program} BASE .
                   FILES ${ARG_PICTURE} icons/icon-64.png)

  add_executable(${program} main.cpp)
  target_link_libraries(${program} PRIVATE ${program}_skin)

  get_filename_component(painter ${ARG_PAINTER} NAME_WE)
  add_executable(${painter} EXCLUDE_FROM_ALL ${ARG_PAINTER})
  target_include_directories(${painter} PRIVATE ${PROJECT_SOURCE_DIR}/art)
  target_link_libraries(${painter} PRIVATE Qt6::Gui)
endfunction()

# Every data/art/NAME.svg becomes build/data/art/NAME.png. An optional "<!-- size: W H -->" comment
# in the SVG sets the raster size in pixels; otherwise the SVG's own size is used.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB_RECURSE ART_SVGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/art/*.svg)
set(ART_PNGS)
foreach(svg ${ART_SVGS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data/art ${svg})
  string(REGEX REPLACE "\\.svg$" ".png" rel_png ${rel})
  set(png ${CRAGLINE_GEN_DATA_DIR}/art/${rel_png})
  get_filename_component(png_dir ${png} DIRECTORY)
  file(STRINGS ${svg} size_line REGEX "<!-- size: [0-9]+ [0-9]+ -->" LIMIT_COUNT 1)
  set(size_args)
  if(size_line)
    string(REGEX REPLACE ".*<!-- size: ([0-9]+) ([0-9]+) -->.*" "\\1;\\2" wh "${size_line}")
    list(GET wh 0 w)
    list(GET wh 1 h)
    set(size_args -w ${w} -h ${h})
  endif()
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${RSVG_CONVERT} ${size_args} -o ${png} ${svg}
    DEPENDS ${svg} VERBATIM)
  list(APPEND ART_PNGS ${png})
endforeach()
add_custom_target(cragline_art ALL DEPENDS ${ART_PNGS})

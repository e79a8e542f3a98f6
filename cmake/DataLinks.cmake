# The game finds its data in the "data" folder beside its executable. In a build tree that folder
# holds the generated files (art, audio, video) and a link to each source entry of data/, so edits
# to the sources are seen without a copy and the level bot's solutions land in the source tree.
# SVG art is rasterised into build/data/art, so data/art itself is not linked.
file(GLOB DATA_SOURCE_ENTRIES LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data
     ${CMAKE_SOURCE_DIR}/data/*)
list(REMOVE_ITEM DATA_SOURCE_ENTRIES art)
file(MAKE_DIRECTORY ${CRAGLINE_GEN_DATA_DIR})
foreach(entry ${DATA_SOURCE_ENTRIES})
  set(link ${CRAGLINE_GEN_DATA_DIR}/${entry})
  if(NOT IS_SYMLINK ${link})
    file(REMOVE_RECURSE ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data/${entry} ${link} SYMBOLIC)
  endif()
endforeach()

# Every sound the game plays is synthesised by scripts/make-sounds (sox) into build/data/audio,
# where Engine::Assets finds it. The script lists its own outputs, so adding a sound there is all
# it takes.
find_program(SOX sox REQUIRED)
find_program(BASH bash REQUIRED)
set(MAKE_SOUNDS ${CMAKE_SOURCE_DIR}/scripts/make-sounds)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MAKE_SOUNDS})
execute_process(COMMAND ${BASH} ${MAKE_SOUNDS} --list
  OUTPUT_VARIABLE sound_names OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" sound_names "${sound_names}")
set(SOUND_FILES)
foreach(name ${sound_names})
  list(APPEND SOUND_FILES ${CRAGLINE_GEN_DATA_DIR}/audio/${name})
endforeach()
add_custom_command(OUTPUT ${SOUND_FILES}
  COMMAND ${BASH} ${MAKE_SOUNDS} ${CRAGLINE_GEN_DATA_DIR}/audio
  DEPENDS ${MAKE_SOUNDS}
  COMMENT "Synthesising sounds" VERBATIM)
add_custom_target(cragline_audio ALL DEPENDS ${SOUND_FILES})

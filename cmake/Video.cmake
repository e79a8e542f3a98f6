# The tutorial video is recorded from the game itself by scripts/make-tutorial-video (the
# tutorial level, headless, climbed by its stored solution) into build/data/video/Tutorial.mp4,
# where Engine::Assets finds it. It is made again when the script, the tutorial or its climb
# changes, not on every relink of the game.
find_program(FFMPEG_PROGRAM ffmpeg REQUIRED)
set(MAKE_TUTORIAL_VIDEO ${CMAKE_SOURCE_DIR}/scripts/make-tutorial-video)
set(TUTORIAL_VIDEO ${CRAGLINE_GEN_DATA_DIR}/video/Tutorial.mp4)
add_custom_command(OUTPUT ${TUTORIAL_VIDEO}
  COMMAND ${BASH} ${MAKE_TUTORIAL_VIDEO} $<TARGET_FILE:cragline> ${TUTORIAL_VIDEO}
  DEPENDS ${MAKE_TUTORIAL_VIDEO} ${CMAKE_SOURCE_DIR}/data/levels/Level00.json
          ${CMAKE_SOURCE_DIR}/data/levels/Level00.solution.jsonl
          ${CMAKE_SOURCE_DIR}/data/templates/Climber.json ${CMAKE_SOURCE_DIR}/data/templates/LevelRig.json
          ${CMAKE_SOURCE_DIR}/data/templates/ClimbJuice.json
  COMMENT "Recording the tutorial video" VERBATIM)
add_custom_target(cragline_video ALL DEPENDS ${TUTORIAL_VIDEO})
add_dependencies(cragline_video cragline cragline_art cragline_audio)

# The browser build (Emscripten), made by scripts/build-web: the same game and engine sources,
# with the platform pieces a browser cannot use (libcurl, ffmpeg, libsndfile, a blocking frame
# loop) replaced by engine/web/. SDL2, SDL2_image, SDL2_ttf and OpenAL come from Emscripten's
# ports; Box2D is compiled from its source (FETCHCONTENT_SOURCE_DIR_BOX2D names a local copy).
# The data folder is packed from a desktop build's data (CRAGLINE_WEB_DATA, prepared by the script).
set(CRAGLINE_WEB_DATA "" CACHE PATH "Folder packed as the game's data")
set(CRAGLINE_WEB_INCLUDE "" CACHE PATH "Folder with links to header-only libraries (nlohmann)")
if(NOT CRAGLINE_WEB_DATA OR NOT CRAGLINE_WEB_INCLUDE)
  message(FATAL_ERROR "the web build is configured by scripts/build-web")
endif()

# JavaScript-based exceptions: with wasm exceptions the browser loop's unwind (a JS throw) would
# run C++ cleanups on its way out of main and free the running game.
set(CRAGLINE_WEB_CXX_FLAGS -fexceptions -O2)
add_compile_options(${CRAGLINE_WEB_CXX_FLAGS})
# Box2D and the game agree on 64-bit user data (engine/web/compat/box2d/b2_user_settings.h).
add_compile_definitions(B2_USER_SETTINGS)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/engine/web/compat/box2d)
include(FetchContent)
set(BOX2D_BUILD_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_TESTBED OFF CACHE BOOL "" FORCE)
set(BOX2D_BUILD_DOCS OFF CACHE BOOL "" FORCE)
FetchContent_Declare(box2d GIT_REPOSITORY https://github.com/erincatto/box2d.git GIT_TAG v2.4.1)
FetchContent_MakeAvailable(box2d)

set(CRAGLINE_WEB_PORTS -sUSE_SDL=2 -sUSE_SDL_IMAGE=2 -sUSE_SDL_TTF=2 "-sSDL2_IMAGE_FORMATS=[\"png\"]")

file(GLOB_RECURSE WEB_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# Desktop-only platform pieces; engine/web/ has their browser versions.
list(FILTER WEB_ENGINE_SOURCES EXCLUDE REGEX
  "/engine/(http/Http|video/VideoDecoder|audio/AudioClipDecode|platform/MainLoop|platform/PersistentStorage|platform/WindowDisplay)\\.cpp$")
set(GAME_DIRS core gameplay ui shop badminton ads services feedback world debug)
set(WEB_GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND WEB_GAME_SOURCES ${dir_sources})
endforeach()

add_executable(cragline ${WEB_ENGINE_SOURCES} ${WEB_GAME_SOURCES}
  ${CMAKE_SOURCE_DIR}/app/GameVersion.cpp ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_include_directories(cragline PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/third_party)
# Stand-ins for what Emscripten 3.1.6 lacks (engine/web/compat); the SDL_ttf one must come before
# the port's own header, so it is a plain include folder.
target_include_directories(cragline BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/engine/web/compat/sdl)
target_include_directories(cragline SYSTEM PRIVATE ${CMAKE_SOURCE_DIR}/engine/web/compat ${CRAGLINE_WEB_INCLUDE})
target_compile_definitions(cragline PRIVATE CRAGLINE_VERSION="${PROJECT_VERSION}")
target_compile_options(cragline PRIVATE -Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine
  ${CRAGLINE_WEB_PORTS})
target_link_libraries(cragline PRIVATE box2d)
# MINIFY_HTML=0: Debian's emscripten has no HTML minifier; the page is small anyway.
# --profiling-funcs keeps function names in the wasm, so a page error has a readable stack.
set(WEB_SHELL ${CMAKE_SOURCE_DIR}/engine/web/shell.html)
set(WEB_PRE_JS ${CMAKE_SOURCE_DIR}/engine/web/pre.js)
set(WEB_LIBRARY_JS ${CMAKE_SOURCE_DIR}/engine/web/library.js)
target_link_options(cragline PRIVATE ${CRAGLINE_WEB_PORTS} ${CRAGLINE_WEB_CXX_FLAGS}
  -lopenal -lidbfs.js -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain] -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0
  --profiling-funcs
  --shell-file ${WEB_SHELL} --pre-js ${WEB_PRE_JS} --js-library ${WEB_LIBRARY_JS}
  --preload-file ${CRAGLINE_WEB_DATA}@/data)
set_target_properties(cragline PROPERTIES SUFFIX ".html" OUTPUT_NAME index
  LINK_DEPENDS "${WEB_SHELL};${WEB_PRE_JS};${WEB_LIBRARY_JS}")

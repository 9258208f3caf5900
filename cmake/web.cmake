# The browser build (Emscripten, configured by scripts/web through emcmake): the game's own
# libraries on SDL2 built for the browser, Emscripten's fixed-function GL emulation on WebGL 2 and
# its OpenAL on WebAudio, linked into one module that serves both pages of the site: index.html
# (the game) and replay.html (the replay runner).
#
# IRONFLAG_WEB_SDL2_PREFIX: where SDL2 for Emscripten is installed (include/SDL2, lib/libSDL2.a).
# IRONFLAG_WEB_MEDIA_DIR: the media files, made by the host build's mediagen (build/media).
# The site lands in build-web/site/.

set(IRONFLAG_WEB_SDL2_PREFIX "" CACHE PATH "SDL2 built for Emscripten")
set(IRONFLAG_WEB_MEDIA_DIR "" CACHE PATH "The game's media files, from the host build")
if(NOT EXISTS ${IRONFLAG_WEB_SDL2_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "IRONFLAG_WEB_SDL2_PREFIX must name SDL2 built for Emscripten (scripts/web)")
endif()
if(NOT EXISTS ${IRONFLAG_WEB_MEDIA_DIR}/tanks.tx2)
  message(FATAL_ERROR "IRONFLAG_WEB_MEDIA_DIR must name the media files (scripts/web)")
endif()

# WebAssembly has no shared libraries to relocate: position-independent code only costs.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

# The three system libraries as the targets the desktop build finds.
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION ${IRONFLAG_WEB_SDL2_PREFIX}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${IRONFLAG_WEB_SDL2_PREFIX}/include/SDL2)
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS
  "-sLEGACY_GL_EMULATION=1;-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)

# The module and the pages. One module for both pages: the page picks the game or the replay
# runner through the arguments it gives main.
function(ironflag_web_site)
  set(site ${CMAKE_BINARY_DIR}/site)
  file(MAKE_DIRECTORY ${site})
  add_executable(ironflag-web ${PROJECT_SOURCE_DIR}/game/shell/web_main.cpp)
  target_link_libraries(ironflag-web PRIVATE game replay)
  file(GLOB media_files CONFIGURE_DEPENDS ${IRONFLAG_WEB_MEDIA_DIR}/*)
  set_target_properties(ironflag-web PROPERTIES
    OUTPUT_NAME ironflag SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${site}
    LINK_DEPENDS "${media_files}")
  target_link_options(ironflag-web PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINVOKE_RUN=0
    -sEXPORTED_RUNTIME_METHODS=callMain,FS,ENV,addRunDependency,removeRunDependency
    -lidbfs.js
    # The media, at /media: the game finds ../media from its working folder, /.
    --preload-file ${IRONFLAG_WEB_MEDIA_DIR}@/media)
  set(pages index.html replay.html ironflag-page.js ironflag-page.css)
  foreach(page ${pages})
    configure_file(${PROJECT_SOURCE_DIR}/dist/web/${page} ${site}/${page} COPYONLY)
  endforeach()
endfunction()

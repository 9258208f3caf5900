# The cross build for 64-bit Windows (cmake/mingw-w64-x86_64.cmake; scripts/windows drives it).
# Included from the top-level CMakeLists.txt when the target is Windows; everything that build
# does differently from the Linux one is here.
#
# - OpenAL: Windows has no OpenAL Soft from the distribution, so audio/ loads OpenAL32.dll when
#   the game starts (audio/openal_windows.cpp) and runs silent without it. The headers are the
#   distribution's OpenAL Soft headers (libopenal-dev), which are the same C for every system.
# - Media: the media tool is a program of the build machine; the cross build copies the media a
#   native build made (IRONFLAG_HOST_BUILD_DIR/media) and its icons.
# - The players' programs have no console; each executable carries the game's icon and a
#   manifest (DPI awareness, UTF-8 as the active code page, so that narrow paths are UTF-8).
# - ironflag_windows_programs() sets those up after the executables exist and adds the zip.

set(IRONFLAG_HOST_BUILD_DIR "" CACHE PATH "A native build folder whose media and icons the cross build takes")
if(NOT EXISTS "${IRONFLAG_HOST_BUILD_DIR}/media/font16dejavusans.bmp")
  message(FATAL_ERROR "IRONFLAG_HOST_BUILD_DIR must name a native build with its media built "
                      "(ninja -C build media icons)")
endif()

# The executables sit beside the media folder in the zip: the installed-tree candidate of the
# media search is then the media folder itself.
set(IRONFLAG_DATADIR_FROM_BINDIR .)

# Windows' gl.h wants these two before it, or it includes windows.h, whose macros clash with the
# platform contract's own names. It stops at OpenGL 1.1: the one later constant the game uses
# (1.2's edge clamp) is given its value.
add_compile_definitions("WINGDIAPI=__declspec(dllimport)" "APIENTRY=__stdcall"
                        GL_CLAMP_TO_EDGE=0x812F)

set(IRONFLAG_OPENAL_HEADERS ${CMAKE_BINARY_DIR}/openal-headers)
if(NOT EXISTS /usr/include/AL/al.h)
  message(FATAL_ERROR "OpenAL's headers are missing (Debian package libopenal-dev)")
endif()
file(MAKE_DIRECTORY ${IRONFLAG_OPENAL_HEADERS})
file(CREATE_LINK /usr/include/AL ${IRONFLAG_OPENAL_HEADERS}/AL SYMBOLIC)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
# The functions are defined in the game itself, forwarding to the library once it is loaded.
target_compile_definitions(OpenAL::OpenAL INTERFACE AL_LIBTYPE_STATIC)
target_include_directories(OpenAL::OpenAL INTERFACE ${IRONFLAG_OPENAL_HEADERS})

# The C and C++ runtimes and the threads library go inside the executables: only SDL2.dll ships.
add_link_options(-static -static-libgcc -static-libstdc++)


function(ironflag_windows_programs)
  set(resources ${CMAKE_BINARY_DIR}/resources)
  file(MAKE_DIRECTORY ${resources})

  # The media, copied from the native build.
  set(media_outputs "")
  foreach(file ${IRONFLAG_MEDIA_FILES})
    list(APPEND media_outputs ${IRONFLAG_MEDIA_DIR}/${file})
    add_custom_command(OUTPUT ${IRONFLAG_MEDIA_DIR}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${IRONFLAG_HOST_BUILD_DIR}/media/${file} ${IRONFLAG_MEDIA_DIR}/${file}
      DEPENDS ${IRONFLAG_HOST_BUILD_DIR}/media/${file} VERBATIM)
  endforeach()

  # The icon: the native build's PNG icons in one .ico; the resource script and the manifest.
  set(pngs "")
  # Windows' own sides (22 and 128 are not among them).
  foreach(side 16 24 32 48 64 256)
    list(APPEND pngs ${IRONFLAG_HOST_BUILD_DIR}/icons/ironflag_${side}.png)
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${resources}/ironflag.ico
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/png_to_ico.py ${resources}/ironflag.ico ${pngs}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/png_to_ico.py ${pngs} VERBATIM)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/ironflag.manifest.in ${resources}/ironflag.manifest @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/ironflag.rc.in ${resources}/ironflag.rc @ONLY)
  add_custom_target(windows-resources DEPENDS ${resources}/ironflag.ico)

  set(programs ironflag ironflag-editor ironflag-replay)
  foreach(program ${programs})
    target_sources(${program} PRIVATE ${resources}/ironflag.rc)
    add_dependencies(${program} windows-resources)
  endforeach()
  # The players' programs open no console window; the scripted runner is a console tool.
  set_target_properties(ironflag ironflag-editor PROPERTIES WIN32_EXECUTABLE ON)

  # The zip a player unpacks: programs, SDL2.dll, media, licences and a README.
  set(name ironflag-${PROJECT_VERSION}-win64)
  set(stage ${CMAKE_BINARY_DIR}/zip/${name})
  set(zip ${CMAKE_BINARY_DIR}/${name}.zip)
  get_target_property(sdl2_dll SDL2::SDL2 IMPORTED_LOCATION_RELEASE)
  if(NOT sdl2_dll)
    get_target_property(sdl2_dll SDL2::SDL2 IMPORTED_LOCATION)
  endif()
  get_filename_component(sdl2_prefix ${sdl2_dll} DIRECTORY)
  # SDL2.dll beside the built programs too, so that build-windows/bin/*.exe run as they are.
  set(bin_dll ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/SDL2.dll)
  add_custom_command(OUTPUT ${bin_dll} COMMAND ${CMAKE_COMMAND} -E copy ${sdl2_dll} ${bin_dll}
    DEPENDS ${sdl2_dll} VERBATIM)
  add_custom_target(media ALL DEPENDS ${media_outputs} ${bin_dll})
  set(sdl2_licence ${sdl2_prefix}/../LICENSE-SDL2.txt)
  set(exes "")
  foreach(program ${programs})
    list(APPEND exes $<TARGET_FILE:${program}>)
  endforeach()
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/media
    COMMAND ${CMAKE_COMMAND} -E copy ${exes} ${sdl2_dll} ${stage}
    COMMAND ${CMAKE_STRIP} --strip-unneeded ${stage}/ironflag.exe ${stage}/ironflag-editor.exe
            ${stage}/ironflag-replay.exe ${stage}/SDL2.dll
    COMMAND ${CMAKE_COMMAND} -E copy ${media_outputs} ${stage}/media
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${stage}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${sdl2_licence} ${stage}/LICENSE-SDL2.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/windows/README-windows.txt ${stage}/README.txt
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip zip -q -X -r ${zip} ${name}
    DEPENDS ${programs} media ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/windows/README-windows.txt
    COMMENT "Packing ${name}.zip" VERBATIM)
  add_custom_target(windows-zip ALL DEPENDS ${zip})
endfunction()

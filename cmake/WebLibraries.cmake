# The libraries of the web build, which tools/web/libraries.sh builds with Emscripten into
# LANTERN_WEB_PREFIX (scripts/web passes it), given the names the desktop build finds them by.
if(NOT IS_DIRECTORY "${LANTERN_WEB_PREFIX}/lib")
  message(FATAL_ERROR "LANTERN_WEB_PREFIX must name the folder tools/web/libraries.sh printed (scripts/web does it)")
endif()

function(lantern_web_library target)
  cmake_parse_arguments(LIB "" "" "FILES;INCLUDES;DEFINES;LINKS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  list(TRANSFORM LIB_FILES PREPEND "${LANTERN_WEB_PREFIX}/lib/")
  list(TRANSFORM LIB_INCLUDES PREPEND "${LANTERN_WEB_PREFIX}/include")
  target_link_libraries(${target} INTERFACE ${LIB_FILES} ${LIB_LINKS})
  target_include_directories(${target} SYSTEM INTERFACE ${LIB_INCLUDES})
  target_compile_definitions(${target} INTERFACE ${LIB_DEFINES})
endfunction()

lantern_web_library(PkgConfig::SDL2 FILES libSDL2.a INCLUDES /SDL2)
lantern_web_library(ZLIB::ZLIB FILES libz.a INCLUDES /)
lantern_web_library(PNG::PNG FILES libpng16.a INCLUDES / LINKS ZLIB::ZLIB)
lantern_web_library(PkgConfig::SDL2_IMAGE FILES libSDL2_image.a INCLUDES /SDL2 LINKS PkgConfig::SDL2 PNG::PNG)
lantern_web_library(PkgConfig::SDL2_MIXER FILES libSDL2_mixer.a INCLUDES /SDL2 LINKS PkgConfig::SDL2)
lantern_web_library(PkgConfig::FREETYPE FILES libfreetype.a INCLUDES /freetype2 LINKS ZLIB::ZLIB)
lantern_web_library(PkgConfig::HARFBUZZ FILES libharfbuzz.a INCLUDES /harfbuzz)
lantern_web_library(PkgConfig::ICU FILES libicuuc.a INCLUDES / DEFINES U_STATIC_IMPLEMENTATION U_CHARSET_IS_UTF8=1)

# nlohmann-json is headers only: the host's, through a folder that holds nothing else (the host's
# whole include folder must not mix with Emscripten's).
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/host-include")
file(CREATE_LINK /usr/include/nlohmann "${CMAKE_BINARY_DIR}/host-include/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/host-include")
add_library(Threads::Threads INTERFACE IMPORTED)

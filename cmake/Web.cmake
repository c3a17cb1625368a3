# The browser and node build (emcmake): the same targets as the native build,
# with the libraries scripts/web-libs built from Debian's sources and the
# header-only ones used as Debian installs them. Defines the imported targets
# the native build gets from find_package, under the same names.

set(UPSLING_WEB_LIBS "" CACHE PATH "Prefix of the libraries built by scripts/web-libs")
if(NOT EXISTS "${UPSLING_WEB_LIBS}/.complete")
  message(FATAL_ERROR "UPSLING_WEB_LIBS must name the prefix scripts/web-libs prints (got '${UPSLING_WEB_LIBS}')")
endif()
set(WEB_LIB "${UPSLING_WEB_LIBS}/lib")
set(WEB_INCLUDE "${UPSLING_WEB_LIBS}/include")

# The host's /usr/include cannot be on the path (its C library headers would
# shadow the toolchain's): only the header-only libraries, linked one by one.
set(HOST_HEADERS "${PROJECT_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${HOST_HEADERS}")
foreach(dir glm nlohmann spdlog fmt CLI stb httplib.h)
  if(NOT EXISTS "${HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(upsling_web_target name)
  cmake_parse_arguments(T "" "" "LIBS;INCLUDES;DEFINES;OPTIONS;LINKS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${T_LIBS})
    list(APPEND libs "${WEB_LIB}/${l}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${libs};${T_LINKS}"
    INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${T_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${T_DEFINES}"
    INTERFACE_COMPILE_OPTIONS "${T_OPTIONS}")
endfunction()

upsling_web_target(glm::glm INCLUDES "${HOST_HEADERS}")
upsling_web_target(nlohmann_json::nlohmann_json INCLUDES "${HOST_HEADERS}")
upsling_web_target(fmt::fmt INCLUDES "${HOST_HEADERS}" DEFINES FMT_HEADER_ONLY)
upsling_web_target(spdlog::spdlog INCLUDES "${HOST_HEADERS}" DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY
                   SPDLOG_NO_THREAD_ID)
upsling_web_target(CLI11::CLI11 INCLUDES "${HOST_HEADERS}")
upsling_web_target(SQLite::SQLite3 LIBS libsqlite3.a INCLUDES "${WEB_INCLUDE}")
upsling_web_target(PkgConfig::BULLET LIBS libbullet.a INCLUDES "${WEB_INCLUDE}/bullet")
upsling_web_target(SDL2::SDL2 LIBS libSDL2.a INCLUDES "${WEB_INCLUDE}/SDL2" "${WEB_INCLUDE}")
upsling_web_target(PkgConfig::EPOXY)
upsling_web_target(PkgConfig::FONTCONFIG)
upsling_web_target(PkgConfig::HTTPLIB INCLUDES "${HOST_HEADERS}")
upsling_web_target(PkgConfig::IMGUI LIBS libimgui.a INCLUDES "${WEB_INCLUDE}/imgui" DEFINES IMGUI_IMPL_OPENGL_ES3)
upsling_web_target(PkgConfig::STB LIBS libstb.a INCLUDES /usr/include/stb "${HOST_HEADERS}")
upsling_web_target(GTest::gtest LIBS libgtest.a INCLUDES "${WEB_INCLUDE}")
upsling_web_target(GTest::gmock LIBS libgmock.a INCLUDES "${WEB_INCLUDE}")
upsling_web_target(GTest::gtest_main LIBS libgtest_main.a)
set(GTest_FOUND TRUE)

# Symmetric transfer between routines is a tail call: wasm needs the feature.
# Only those (musttail) calls may be tail calls: this clang passes a struct
# by value as a pointer into the caller's frame, which an ordinary tail call
# pops before the callee reads it (a Vec3 argument read as garbage).
add_compile_options(-mtail-call -fno-optimize-sibling-calls)
add_link_options(-mtail-call -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2)
# The page's remote configuration comes over the browser's fetch.
add_link_options(-sFETCH=1)

# Node runs the outputs (the test suite, the headless game); this node has a
# fetch that the loader would wrongly use for local files.
set(UPSLING_NODE node --no-experimental-fetch --stack-size=8192)
set(CMAKE_CROSSCOMPILING_EMULATOR ${UPSLING_NODE})

# CLI11 reports bad usage, and the JSON readers bad data, by throwing.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Every library Latchkey builds on, from the system's packages, each with the oldest version
# known to serve. A missing one stops the configuration with the Debian package that has it.

function(latchkey_missing what package)
  message(FATAL_ERROR "${what} not found: install the Debian package ${package} "
    "(scripts/deps.sh installs everything), or point CMAKE_PREFIX_PATH at it")
endfunction()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  latchkey_missing("pkg-config" pkg-config)
endif()

# name, pkg-config module with its minimum version, Debian package
foreach(dep
    "CAIRO;cairo>=1.16;libcairo2-dev"
    "PANGOCAIRO;pangocairo>=1.44;libpango1.0-dev"
    "RSVG;librsvg-2.0>=2.52;librsvg2-dev"
    "SDL2;sdl2>=2.0.14;libsdl2-dev"
    "SDL2_MIXER;SDL2_mixer>=2.0.4;libsdl2-mixer-dev")
  list(GET dep 0 prefix)
  list(GET dep 1 module)
  list(GET dep 2 package)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
  if(NOT ${prefix}_FOUND)
    latchkey_missing("${module}" ${package})
  endif()
endforeach()

find_package(nlohmann_json 3.9 QUIET)
if(NOT nlohmann_json_FOUND)
  latchkey_missing("nlohmann-json 3.9 or later" nlohmann-json3-dev)
endif()
find_package(CLI11 2.1 QUIET)
if(NOT CLI11_FOUND)
  latchkey_missing("CLI11 2.1 or later" libcli11-dev)
endif()

# tweeny is headers only and ships no CMake or pkg-config file: look for its header and for the
# easings the stage uses (its version 3 has them under these names).
find_path(TWEENY_INCLUDE_DIR tweeny/easing.h)
if(NOT TWEENY_INCLUDE_DIR)
  latchkey_missing("tweeny (tweeny/easing.h)" libtweeny-dev)
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES ${TWEENY_INCLUDE_DIR})
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <tweeny/easing.h>
int main() {
  return int(tweeny::easing::sinusoidalIn.run(0.5, 0.0, 1.0) +
             tweeny::easing::quadraticOut.run(0.5, 0.0, 1.0) +
             tweeny::easing::linear.run(0.5, 0.0, 1.0));
}]] TWEENY_EASINGS)
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_QUIET)
if(NOT TWEENY_EASINGS)
  message(FATAL_ERROR "tweeny at ${TWEENY_INCLUDE_DIR} lacks the easings Latchkey uses "
    "(sinusoidalIn, quadraticOut, linear): version 3 or later is needed (libtweeny-dev)")
endif()
add_library(latchkey_tweeny INTERFACE)
target_include_directories(latchkey_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

if(LATCHKEY_TESTS)
  find_package(GTest 1.10 QUIET)
  if(NOT GTest_FOUND)
    latchkey_missing("GoogleTest 1.10 or later (or configure with -DLATCHKEY_TESTS=OFF)"
      "libgtest-dev libgmock-dev")
  endif()
endif()
if(LATCHKEY_BENCH)
  find_package(benchmark 1.5 QUIET)
  if(NOT benchmark_FOUND)
    latchkey_missing("Google Benchmark 1.5 or later (or configure with -DLATCHKEY_BENCH=OFF)"
      libbenchmark-dev)
  endif()
endif()

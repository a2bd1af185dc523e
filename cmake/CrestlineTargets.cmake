# Shared settings for our own targets only (third-party code gets none).

set(CRESTLINE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow)
if(CRESTLINE_WARNINGS_AS_ERRORS)
  list(APPEND CRESTLINE_WARNINGS -Werror)
endif()

if(CRESTLINE_FUZZ)
  # Coverage for libFuzzer in every library; only fuzz programs link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(CRESTLINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(crestline_defaults target)
  target_compile_options(${target} PRIVATE ${CRESTLINE_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# crestline_library(<name> SOURCES ... [DEPS ...])
function(crestline_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  crestline_defaults(${name})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# crestline_test(<name> SOURCES ... [DEPS ...] [TIMEOUT seconds] [LABELS ...])
# One GoogleTest executable; cases are discovered when CTest runs.
function(crestline_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  crestline_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CRESTLINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CRESTLINE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
endfunction()

# crestline_bench(<name> SOURCES ... [DEPS ...])
function(crestline_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  crestline_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE CRESTLINE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endfunction()

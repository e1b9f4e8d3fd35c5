# Common settings for every target of the project.
function(telim_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
endfunction()

# A static library of one layer. Usage: telim_layer(NAME SOURCES ... DEPS ...)
function(telim_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  telim_target_defaults(${name})
endfunction()

# A GoogleTest executable registered with ctest under a label.
# Usage: telim_test(NAME LABEL label SOURCES ... DEPS ...)
function(telim_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TELIM_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # Shared test helpers (fake serial line, temporary folders).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  telim_target_defaults(${name})
  # A ThreadSanitizer build runs only the tests of telimctl and the simulator: the others
  # are left out of its default build and of its ctest list (TELIM_TSAN_TEST_PATTERN).
  if(TELIM_TSAN)
    if(NOT name MATCHES "${TELIM_TSAN_TEST_PATTERN}")
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
      return()
    endif()
    set_property(GLOBAL APPEND PROPERTY TELIM_TSAN_SUITE ${name})
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${T_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

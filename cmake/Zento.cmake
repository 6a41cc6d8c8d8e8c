# Shared build rules.
#
# The build tree holds a complete installed layout under ${ZENTO_DIST_DIR}:
#   <dist>/Zento/bin   program folder: programs, libraries, plugin/, Data/, Defaults/,
#                      Language/, Fonts/, help pages (copied from data/app)
#   <dist>/Brand       brand folder, two levels above the program folder (data/Brand)
# `cmake --install` writes the same layout below the prefix.

set(ZENTO_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(ZENTO_BIN_DIR ${ZENTO_DIST_DIR}/Zento/bin)
set(ZENTO_INSTALL_BIN Zento/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZENTO_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZENTO_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

find_program(ZENTO_CCACHE ccache)
if(ZENTO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZENTO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZENTO_CCACHE})
endif()

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Xml)
find_package(Threads REQUIRED)

# No deprecated Qt API: keeps a move to Qt 6 a build change.
add_compile_definitions(QT_DISABLE_DEPRECATED_BEFORE=0x050F00 QT_NO_FOREACH)
# Outside headers come in as system includes, so these warnings are about our code alone.
add_compile_options(-Wall -Wextra)
option(ZENTO_WERROR "Treat compiler warnings as errors" OFF)
if(ZENTO_WERROR)
  add_compile_options(-Werror)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(ZENTO_CLANG ON)
else()
  set(ZENTO_CLANG OFF)
endif()

if(ZENTO_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
  if(ZENTO_CLANG)
    # coverage feedback for the fuzz targets in the libraries they exercise
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# zento_require(<who> <targets...>): the folder's build needs these targets. A missing
# one stops configure with the names, so that a library, its tests or its fuzz targets
# can never drop out of the build while the rest stays green.
function(zento_require who)
  set(_missing)
  foreach(t ${ARGN})
    if(NOT TARGET ${t})
      list(APPEND _missing ${t})
    endif()
  endforeach()
  if(_missing)
    string(REPLACE ";" ", " _missing "${_missing}")
    message(FATAL_ERROR "${who} needs the target(s) ${_missing}, which the build does not define: "
                        "a library folder is missing, or its target was renamed or removed.")
  endif()
endfunction()

# zento_add_folders(<folders...>): the folders below the current one, each with its own
# CMakeLists.txt (tests/<library or plug-in family>, and inside it one folder per part that
# has its own programs; bench/<area>). A listed folder that is missing, or a folder with a
# CMakeLists.txt that is not listed, stops configure, so that no folder of tests or
# benchmarks drops out unnoticed.
function(zento_add_folders)
  file(RELATIVE_PATH _here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB _dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d ${_dirs})
    get_filename_component(_name ${d} NAME)
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt AND NOT _name IN_LIST ARGN)
      message(FATAL_ERROR "${_here}/${_name} has a CMakeLists.txt but is not listed in ${_here}/CMakeLists.txt")
    endif()
  endforeach()
  foreach(d ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      message(FATAL_ERROR "${_here}/${d}/CMakeLists.txt is missing: a folder listed in ${_here}/CMakeLists.txt dropped out")
    endif()
    add_subdirectory(${d})
  endforeach()
endfunction()

# zento_add_library(<name> <sources...>): a shared library in the program folder.
# Exported symbols are marked with Q_DECL_EXPORT / Q_DECL_IMPORT; the rest stays hidden.
function(zento_add_library name)
  add_library(${name} SHARED ${ARGN})
  string(TOUPPER ${name} _up)
  target_compile_definitions(${name} PRIVATE ${_up}_LIBRARY)
  install(TARGETS ${name} LIBRARY DESTINATION ${ZENTO_INSTALL_BIN} RUNTIME DESTINATION ${ZENTO_INSTALL_BIN})
endfunction()

# zento_add_plugin_families(): a plug-in keeps each detector family in a subfolder whose
# sources.cmake adds the family's files to the plug-in (target_sources) and its folder to
# the plug-in's include path; a new family needs no edit of the plug-in's CMakeLists.txt.
macro(zento_add_plugin_families)
  file(GLOB _zento_families CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/sources.cmake)
  list(SORT _zento_families)
  foreach(_zento_family ${_zento_families})
    include(${_zento_family})
  endforeach()
endmacro()

# zento_add_program(<name> <sources...>): a program in the program folder.
function(zento_add_program name)
  add_executable(${name} ${ARGN})
  install(TARGETS ${name} RUNTIME DESTINATION ${ZENTO_INSTALL_BIN})
endfunction()

set(ZENTO_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1"
  # a few libraries below us keep one-time allocations until exit; named in the file
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ZENTO_BIN_DIR=${ZENTO_BIN_DIR}"
  # the programs keep no settings or log of the user's while tested
  "ZENTO_USER_SETTINGS="
  "ZENTO_LOG_FILE=${CMAKE_BINARY_DIR}/tests/zento-test.log")

# zento_register_test_program(<target>): a program CTest runs. tests/CMakeLists.txt
# writes the list, and scripts/test.sh checks that each of them has CTest cases.
function(zento_register_test_program target)
  set_property(GLOBAL APPEND PROPERTY ZENTO_TEST_PROGRAMS ${target})
endfunction()

# zento_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s]): a GoogleTest program, each test a
# CTest case; each case may take TIMEOUT seconds (120 unless given).
function(zento_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin
                                           BUILD_RPATH "${ZENTO_BIN_DIR}")
  # The environment goes through `cmake -E env`: gtest_discover_tests splits a list
  # given as ENVIRONMENT property at its semicolons and keeps only the first entry.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ZENTO_TEST_ENV}")
  # Listing a sanitizer build's cases can take longer than the 5 s default on a
  # loaded machine, and a program whose listing times out runs no case at all.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT ${T_TIMEOUT})
  zento_register_test_program(${name})
endfunction()

# zento_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir]): a libFuzzer target
# (clang sanitizer build) run for ZENTO_FUZZ_SECONDS under CTest; elsewhere the same
# entry point is built with a driver that replays the corpus and random inputs.
function(zento_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin
                                           BUILD_RPATH "${ZENTO_BIN_DIR}")
  set(_corpus_work ${CMAKE_BINARY_DIR}/tests/corpus/${name})
  file(MAKE_DIRECTORY ${_corpus_work})
  set(_args)
  if(F_CORPUS)
    list(APPEND _args ${_corpus_work} ${F_CORPUS})
  else()
    list(APPEND _args ${_corpus_work})
  endif()
  if(ZENTO_CLANG AND ZENTO_SANITIZE)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_${name} COMMAND ${name} -max_total_time=${ZENTO_FUZZ_SECONDS} -rss_limit_mb=4096 -timeout=10 ${_args})
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/StandaloneDriver.cpp)
    add_test(NAME fuzz_${name} COMMAND ${name} ${_args})
  endif()
  # One process runs thousands of inputs: with ASan's default 256 MB quarantine of
  # freed memory every input allocates on fresh pages, and the page faults outweigh
  # a short input (a third to a sixth of the executions). 32 MB still catches a use
  # after free unless the input frees more than that in between.
  set(_env ${ZENTO_TEST_ENV})
  list(TRANSFORM _env REPLACE "^ASAN_OPTIONS=(.*)$" "ASAN_OPTIONS=\\1:quarantine_size_mb=32")
  set_tests_properties(fuzz_${name} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 300)
  zento_register_test_program(${name})
endfunction()

# zento_add_bench(<name> SOURCES ... [LIBS ...]): a Google Benchmark program.
function(zento_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/bin
                                           BUILD_RPATH "${ZENTO_BIN_DIR}")
endfunction()

# Data files the programs read: data/app goes to the program folder, data/Brand
# to the brand folder. Copied on every build, so an edit shows up at once.
function(zento_stage_data)
  add_custom_target(zento_data ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZENTO_BIN_DIR} ${ZENTO_DIST_DIR}/Brand
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data/app ${ZENTO_BIN_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data/Brand ${ZENTO_DIST_DIR}/Brand
    # the all-round sensor reads text too: the code reader's fonts in its own
    # data folder, where its text reader looks for them
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data/app/Data/Sensor.3/Fonts
            ${ZENTO_BIN_DIR}/Data/Sensor.7/Fonts
    COMMENT "Staging data files")
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/app/ DESTINATION ${ZENTO_INSTALL_BIN})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/app/Data/Sensor.3/Fonts/ DESTINATION ${ZENTO_INSTALL_BIN}/Data/Sensor.7/Fonts)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Brand/ DESTINATION Brand)
endfunction()

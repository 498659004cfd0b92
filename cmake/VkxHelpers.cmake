# Helpers that keep each folder's CMakeLists.txt to a few lines.

function(_vkx_require fn)
  foreach(arg IN LISTS ARGN)
    if(NOT ARG_${arg})
      message(FATAL_ERROR "${fn}: missing ${arg}")
    endif()
  endforeach()
endfunction()

# A locale with a comma decimal, for the tests that check number text ignores the process locale.
# Built into the build tree; tests made with COMMA_LOCALE switch to it through tests/support/CommaLocale.h.
# When the locale data is missing the tests that need it skip.
set(VKX_TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/tests/locale)
add_custom_command(OUTPUT ${VKX_TEST_LOCALE_DIR}/locale.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/cmake/make-test-locale ${VKX_TEST_LOCALE_DIR}
  COMMENT "Building a comma-decimal locale for the tests" VERBATIM)
add_custom_target(vkx_test_locale DEPENDS ${VKX_TEST_LOCALE_DIR}/locale.stamp)

# vkx_add_test(NAME n LABELS unit|gui|db|e2e SOURCES ... [LINK ...] [TIMEOUT s] [ENVIRONMENT VAR=value ...]
#              [COMMA_LOCALE])
# One GoogleTest executable; every case shows in CTest with the labels and a timeout.
# VKX_HOME points at the build tree's share/vkx, VKX_REGISTRY_DIR at a folder of this executable.
function(vkx_add_test)
  cmake_parse_arguments(ARG "COMMA_LOCALE" "NAME;TIMEOUT" "LABELS;SOURCES;LINK;ENVIRONMENT" ${ARGN})
  _vkx_require(vkx_add_test NAME LABELS SOURCES)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${ARG_NAME} PRIVATE
    VKX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VKX_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${ARG_NAME} vkx_share)
  set(env
    VKX_HOME=${VKX_SHARE_DIR}/
    VKX_REGISTRY_DIR=${CMAKE_BINARY_DIR}/tests/registry/${ARG_NAME}
    ${ARG_ENVIRONMENT})
  # Under the address sanitizer, the losses of outside libraries that no code of ours can mend.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
    list(APPEND env LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan-suppressions.txt:print_suppressions=0)
  endif()
  # The locale's folder is no part of the environment (see CommaLocale.h).
  if(ARG_COMMA_LOCALE)
    add_dependencies(${ARG_NAME} vkx_test_locale)
    target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_definitions(${ARG_NAME} PRIVATE VKX_TEST_LOCALE_DIR="${VKX_TEST_LOCALE_DIR}")
  endif()
  if("gui" IN_LIST ARG_LABELS)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  # The test property ENVIRONMENT loses all but its first entry on the way through test discovery;
  # running each case through "cmake -E env" keeps the whole environment.
  set_target_properties(${ARG_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  # The discovery passes its properties on as one flat list, so a second label would be read as a
  # property name: the first label goes with it, every label is set once the cases are known.
  list(GET ARG_LABELS 0 first_label)
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${first_label} TIMEOUT ${ARG_TIMEOUT})
  list(LENGTH ARG_LABELS label_count)
  if(label_count GREATER 1)
    set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_labels.cmake)
    file(WRITE ${label_file}
      "if(${ARG_NAME}_TESTS)\n  set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
  endif()
endfunction()

# vkx_add_plugin(NAME n SOURCES ... [LINK ...])
# A plug-in module in lib/ without the "lib" prefix; only the five VKX_ exports are visible.
function(vkx_add_plugin)
  cmake_parse_arguments(ARG "" "NAME;OUTPUT_DIRECTORY" "SOURCES;LINK" ${ARGN})
  _vkx_require(vkx_add_plugin NAME SOURCES)
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  endif()
  add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  target_link_libraries(${ARG_NAME} PRIVATE pluginlib ${ARG_LINK})
  # Template code of the standard library keeps default visibility; the version script keeps
  # everything but the five exports inside the module.
  target_link_options(${ARG_NAME} PRIVATE -Wl,--no-undefined
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/plugin-exports.map)
  set_property(TARGET ${ARG_NAME} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/plugin-exports.map)
  # The leak check runs at exit, after the engine has unloaded its plug-ins. A library that came in with
  # a plug-in is unloaded with it, and what it still holds in its own globals (the ODBC driver manager's
  # cache of odbc.ini entries) then shows as a leak from an unknown module, which no suppression can
  # name. Under the address sanitizer a plug-in stays mapped to the end, so such memory stays reachable
  # and a real leak is reported with its functions' names.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
    target_link_options(${ARG_NAME} PRIVATE -Wl,-z,nodelete)
  endif()
endfunction()

# Adds each listed sub-folder that has a CMakeLists.txt of its own.
macro(vkx_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# vkx_add_fuzz(NAME n SOURCES ... [LINK ...] CORPUS folder)
# A fuzz target: the sources define LLVMFuzzerTestOneInput. With VKX_FUZZ on (the clang "fuzz" preset)
# it links with libFuzzer; otherwise with a replay driver, and CTest replays every file of the corpus
# folder (label "fuzz"). scripts/fuzz fuzzes the targets; findings are added to the corpus.
option(VKX_FUZZ "Link fuzz targets with libFuzzer (clang)" OFF)
add_custom_target(vkx_fuzz_targets)
function(vkx_add_fuzz)
  cmake_parse_arguments(ARG "" "NAME;CORPUS" "SOURCES;LINK" ${ARGN})
  _vkx_require(vkx_add_fuzz NAME SOURCES CORPUS)
  if(NOT IS_ABSOLUTE "${ARG_CORPUS}")
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/bin)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK})
  add_dependencies(vkx_fuzz_targets ${ARG_NAME})
  # scripts/fuzz finds each target's corpus through this list.
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz/targets.txt "${ARG_NAME} ${ARG_CORPUS}\n")
  if(VKX_FUZZ)
    target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/fuzz-replay.cpp)
    add_test(NAME ${ARG_NAME}_replay COMMAND ${ARG_NAME} ${ARG_CORPUS})
    set_tests_properties(${ARG_NAME}_replay PROPERTIES LABELS fuzz TIMEOUT 300
      ENVIRONMENT "VKX_HOME=${VKX_SHARE_DIR}/")
  endif()
endfunction()

# Run by CTest (through TEST_INCLUDE_FILES) before it lists or runs anything: registers one test per
# GoogleTest suite of a binary, or per chunk of a big suite, instead of one per case. Every process of
# the sanitizer build pays a start-up of its own, so a suite that shares one process runs many times
# faster, and a failing case still names itself in the output ("[  FAILED  ] Suite.Case").
#
# The including file sets:
#   SUITE_TESTS_EXECUTABLE  the gtest binary
#   SUITE_TESTS_EXCLUDE     gtest filter patterns (joined by ':') of the cases registered elsewhere
#   SUITE_TESTS_CHUNK       the most cases one entry runs; a bigger suite becomes Suite/1, Suite/2...
#   SUITE_TESTS_WORKDIR     the directory the binary runs in
#   SUITE_TESTS_PROPERTIES  the test properties every entry gets (LABELS, TIMEOUT, ENVIRONMENT...)
#   SUITE_TESTS_FILE        where the generated list is kept; made again when the binary, this
#                           script or one of the settings above changes
#   SUITE_TESTS_TIMEOUT     seconds the listing may take

if(NOT EXISTS "${SUITE_TESTS_EXECUTABLE}")
  get_filename_component(_suite_binary "${SUITE_TESTS_EXECUTABLE}" NAME_WE)
  add_test(${_suite_binary}_NOT_BUILT ${_suite_binary}_NOT_BUILT)
  return()
endif()

string(MD5 _suite_settings "${SUITE_TESTS_EXCLUDE}|${SUITE_TESTS_CHUNK}|${SUITE_TESTS_WORKDIR}|${SUITE_TESTS_PROPERTIES}")
set(_suite_stamp "# settings ${_suite_settings}")
set(_suite_kept_stamp "")
if(EXISTS "${SUITE_TESTS_FILE}")
  file(STRINGS "${SUITE_TESTS_FILE}" _suite_kept_stamp LIMIT_COUNT 1)
endif()
if(NOT _suite_kept_stamp STREQUAL _suite_stamp
   OR NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${SUITE_TESTS_EXECUTABLE}"
   OR NOT "${SUITE_TESTS_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  # Lists the cases `filter` picks, suite by suite: _suites_<prefix> holds the suites in order and
  # _<prefix>_<suite> their cases. "Suite." (or "Prefix/Suite.") starts a suite, an indented line is
  # one of its cases; a parameterised case carries its value after '#', which is not part of its name.
  macro(suite_tests_list prefix filter)
    execute_process(
      COMMAND "${SUITE_TESTS_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${filter}"
      WORKING_DIRECTORY "${SUITE_TESTS_WORKDIR}"
      TIMEOUT ${SUITE_TESTS_TIMEOUT}
      OUTPUT_VARIABLE _suite_listing
      ERROR_VARIABLE _suite_errors
      RESULT_VARIABLE _suite_result)
    if(NOT _suite_result EQUAL 0)
      message(FATAL_ERROR "${SUITE_TESTS_EXECUTABLE} --gtest_list_tests failed (${_suite_result}):\n"
                          "${_suite_listing}${_suite_errors}")
    endif()
    string(REPLACE ";" "" _suite_listing "${_suite_listing}")
    string(REPLACE "\n" ";" _suite_lines "${_suite_listing}")
    set(_suites_${prefix} "")
    foreach(_line IN LISTS _suite_lines)
      string(REGEX REPLACE " *#.*$" "" _line "${_line}")
      if(_line MATCHES "^([^ ].*)\\.$")
        set(_suite "${CMAKE_MATCH_1}")
        string(MAKE_C_IDENTIFIER "${_suite}" _key)
        list(APPEND _suites_${prefix} "${_suite}")
        set(_${prefix}_${_key} "")
      elseif(_line MATCHES "^  +([^ ]+)$" AND DEFINED _suite)
        list(APPEND _${prefix}_${_key} "${_suite}.${CMAKE_MATCH_1}")
      endif()
    endforeach()
    unset(_suite)
  endmacro()
  suite_tests_list(all "*")
  if(SUITE_TESTS_EXCLUDE)
    suite_tests_list(kept "*-${SUITE_TESTS_EXCLUDE}")
  else()
    suite_tests_list(kept "*")
  endif()

  set(_script "${_suite_stamp}\n")
  foreach(_suite IN LISTS _suites_kept)
    string(MAKE_C_IDENTIFIER "${_suite}" _key)
    list(LENGTH _kept_${_key} _count)
    list(LENGTH _all_${_key} _whole)
    if(_count EQUAL 0)
      continue()
    endif()
    # Chunks of near-equal size, so that no chunk is left with one or two cases.
    math(EXPR _chunks "(${_count} + ${SUITE_TESTS_CHUNK} - 1) / ${SUITE_TESTS_CHUNK}")
    if(_chunks EQUAL 1 AND _count EQUAL _whole)
      set(_names "${_suite}")
      set(_filters "${_suite}.*")
    elseif(_chunks EQUAL 1)
      # Some of its cases are registered elsewhere: this one names the rest.
      set(_names "${_suite}")
      list(JOIN _kept_${_key} ":" _filters)
    else()
      set(_names "")
      set(_filters "")
      set(_first 0)
      foreach(_chunk RANGE 1 ${_chunks})
        # The first (count mod chunks) chunks take one case more than the rest.
        math(EXPR _size "${_count} / ${_chunks}")
        math(EXPR _bigger "${_count} % ${_chunks}")
        if(_chunk LESS_EQUAL _bigger)
          math(EXPR _size "${_size} + 1")
        endif()
        math(EXPR _last "${_first} + ${_size} - 1")
        set(_picked "")
        foreach(_index RANGE ${_first} ${_last})
          list(GET _kept_${_key} ${_index} _case)
          list(APPEND _picked "${_case}")
        endforeach()
        list(JOIN _picked ":" _picked)
        list(APPEND _names "${_suite}/${_chunk}")
        list(APPEND _filters "${_picked}")
        math(EXPR _first "${_last} + 1")
      endforeach()
    endif()
    foreach(_name _filter IN ZIP_LISTS _names _filters)
      string(APPEND _script
        "add_test([==[${_name}]==] [==[${SUITE_TESTS_EXECUTABLE}]==] [==[--gtest_filter=${_filter}]==])\n"
        "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${SUITE_TESTS_WORKDIR}]==]"
        " ${SUITE_TESTS_PROPERTIES})\n")
    endforeach()
  endforeach()
  file(WRITE "${SUITE_TESTS_FILE}" "${_script}")
endif()
include("${SUITE_TESTS_FILE}")

# Runs one case of the test build end to end under Wine: a case file of
# tests/shell/driver/cases holds one or more runs of pelvane-test.exe, each
# a script for the driver and the checks made after it. Lines starting with
# "#!" are the runner's (the driver skips every "#" line):
#
#   #! copy SOURCE NAME       copies a file of the source tree into the
#                             scratch folder (NAME may name a sub-folder)
#   #! write NAME TEXT        writes a one-line file into the scratch folder
#   #! replace NAME OLD => NEW    replaces every OLD in a scratch file by NEW
#   #! timeout SECONDS        each run's limit instead of RUN_TIMEOUT
#   #! run [ARGS...]          starts a run; its script is every following
#                             line up to the next "#! run"; ARGS follow
#                             --script=, scratch file names become full paths
#   #! expect exit N          the run's exit code
#   #! expect line FILE TEXT  FILE holds a line equal to TEXT
#   #! expect text FILE TEXT  FILE holds TEXT somewhere ("\n": a line break)
#   #! expect no-text FILE TEXT
#   #! expect count FILE N TEXT   FILE holds exactly N lines equal to TEXT
#   #! expect file NAME       NAME exists in the scratch folder
#   #! expect no-file NAME    NAME does not
#   #! expect same FILE FILE  the two files are equal
#
# FILE "transcript" is the run's transcript. In scripts and arguments
# @WORK@ becomes the scratch folder's Windows path and @PROGRAM@ that of
# pelvane.exe. Variables: EMULATOR, PREFIX, EXE, PROGRAM, CASE, WORK,
# SOURCE. The test build runs as a copy in the scratch folder, so that the
# files it keeps in its own folder (the activity log "Pelvane.Log", an
# emergency save without a design file) land there. Each run ends within
# RUN_TIMEOUT seconds or fails.
cmake_minimum_required(VERSION 3.25)
set(RUN_TIMEOUT 120)

function(windows_path out path)
  string(REPLACE "/" "\\" p "${path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
windows_path(work_win "${WORK}")
windows_path(program_win "${PROGRAM}")
get_filename_component(exe_name "${EXE}" NAME)
file(COPY_FILE "${EXE}" "${WORK}/${exe_name}")
set(failures 0)

macro(check_failed message)
  message(SEND_ERROR "run ${run_index}: ${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

function(resolve_file out name transcript)
  if(name STREQUAL "transcript")
    set(${out} "${transcript}" PARENT_SCOPE)
  else()
    set(${out} "${WORK}/${name}" PARENT_SCOPE)
  endif()
endfunction()

# Semicolons would split CMake's lists: they travel as a marker.
set(semicolon "@SEMICOLON@")
file(READ "${CASE}" content)
string(REPLACE ";" "${semicolon}" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
# The runs: their scripts, argument lines and checks.
set(run_count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^#! copy ([^ ]+) ([^ ]+)$")
    get_filename_component(into "${WORK}/${CMAKE_MATCH_2}" DIRECTORY)
    file(MAKE_DIRECTORY "${into}")
    file(COPY_FILE "${SOURCE}/${CMAKE_MATCH_1}" "${WORK}/${CMAKE_MATCH_2}")
  elseif(line MATCHES "^#! timeout ([0-9]+)$")
    set(RUN_TIMEOUT ${CMAKE_MATCH_1})
  elseif(line MATCHES "^#! write ([^ ]+) (.*)$")
    file(WRITE "${WORK}/${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}\n")
  elseif(line MATCHES "^#! replace ([^ ]+) (.*) => (.*)$")
    file(READ "${WORK}/${CMAKE_MATCH_1}" content)
    string(REPLACE "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" content "${content}")
    file(WRITE "${WORK}/${CMAKE_MATCH_1}" "${content}")
  elseif(line MATCHES "^#! run ?(.*)$")
    math(EXPR run_count "${run_count} + 1")
    set(args_${run_count} "${CMAKE_MATCH_1}")
    set(script_${run_count} "")
    set(checks_${run_count} "")
  elseif(line MATCHES "^#! expect (.*)$")
    list(APPEND checks_${run_count} "${CMAKE_MATCH_1}")
  elseif(run_count GREATER 0)
    string(REPLACE "@WORK@" "${work_win}" line "${line}")
    string(REPLACE "@PROGRAM@" "${program_win}" line "${line}")
    string(REPLACE "${semicolon}" ";" line "${line}")
    string(APPEND script_${run_count} "${line}\n")
  endif()
endforeach()
if(run_count EQUAL 0)
  message(FATAL_ERROR "${CASE}: no run")
endif()

foreach(run_index RANGE 1 ${run_count})
  set(script "${WORK}/script-${run_index}.txt")
  set(transcript "${script}.transcript")
  file(WRITE "${script}" "${script_${run_index}}")
  windows_path(script_win "${script}")
  set(args "--script=${script_win}")
  separate_arguments(words UNIX_COMMAND "${args_${run_index}}")
  foreach(word IN LISTS words)
    string(REPLACE "@WORK@" "${work_win}" word "${word}")
    if(EXISTS "${WORK}/${word}")
      windows_path(word "${WORK}/${word}")
    endif()
    list(APPEND args "${word}")
  endforeach()
  execute_process(COMMAND "${EMULATOR}" "${PREFIX}" "${WORK}/${exe_name}" ${args}
                  WORKING_DIRECTORY "${WORK}" TIMEOUT ${RUN_TIMEOUT}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
  if(EXISTS "${transcript}")
    file(READ "${transcript}" text)
    message(STATUS "run ${run_index} (exit ${code}), transcript:\n${text}")
  else()
    message(STATUS "run ${run_index} (exit ${code}): no transcript")
  endif()
  foreach(check IN LISTS checks_${run_index})
    if(check MATCHES "^exit (.+)$")
      if(NOT code STREQUAL CMAKE_MATCH_1)
        check_failed("exit code ${code}, expected ${CMAKE_MATCH_1}")
      endif()
    elseif(check MATCHES "^(line|text|no-text) ([^ ]+) (.*)$")
      set(kind "${CMAKE_MATCH_1}")
      set(wanted "${CMAKE_MATCH_3}")
      string(REPLACE "\\n" "\n" wanted "${wanted}")
      string(REPLACE "${semicolon}" ";" wanted "${wanted}")
      resolve_file(path "${CMAKE_MATCH_2}" "${transcript}")
      if(NOT EXISTS "${path}")
        check_failed("${CMAKE_MATCH_2} missing")
        continue()
      endif()
      file(READ "${path}" have)
      string(REPLACE "\r" "" have "\n${have}\n")
      if(kind STREQUAL "line")
        string(FIND "${have}" "\n${wanted}\n" at)
        if(at EQUAL -1)
          check_failed("${CMAKE_MATCH_2} lacks the line \"${wanted}\"")
        endif()
      else()
        string(FIND "${have}" "${wanted}" at)
        if(kind STREQUAL "text" AND at EQUAL -1)
          check_failed("${CMAKE_MATCH_2} lacks \"${wanted}\"")
        elseif(kind STREQUAL "no-text" AND NOT at EQUAL -1)
          check_failed("${CMAKE_MATCH_2} holds \"${wanted}\"")
        endif()
      endif()
    elseif(check MATCHES "^count ([^ ]+) ([0-9]+) (.*)$")
      set(wanted "${CMAKE_MATCH_3}")
      set(times "${CMAKE_MATCH_2}")
      resolve_file(path "${CMAKE_MATCH_1}" "${transcript}")
      set(seen 0)
      if(EXISTS "${path}")
        file(READ "${path}" have)
        string(REPLACE "\r" "" have "\n${have}")
        string(LENGTH "\n${wanted}" step)
        string(FIND "${have}" "\n${wanted}\n" at)
        while(NOT at EQUAL -1)
          math(EXPR seen "${seen} + 1")
          math(EXPR at "${at} + ${step}")
          string(SUBSTRING "${have}" ${at} -1 have)
          string(FIND "${have}" "\n${wanted}\n" at)
        endwhile()
      endif()
      if(NOT seen EQUAL times)
        check_failed("${CMAKE_MATCH_1} holds \"${wanted}\" ${seen} times, expected ${times}")
      endif()
    elseif(check MATCHES "^file ([^ ]+)$")
      if(NOT EXISTS "${WORK}/${CMAKE_MATCH_1}")
        check_failed("${CMAKE_MATCH_1} missing")
      endif()
    elseif(check MATCHES "^no-file ([^ ]+)$")
      if(EXISTS "${WORK}/${CMAKE_MATCH_1}")
        check_failed("${CMAKE_MATCH_1} exists")
      endif()
    elseif(check MATCHES "^same ([^ ]+) ([^ ]+)$")
      execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                      "${WORK}/${CMAKE_MATCH_1}" "${WORK}/${CMAKE_MATCH_2}" RESULT_VARIABLE differ)
      if(NOT differ EQUAL 0)
        check_failed("${CMAKE_MATCH_1} and ${CMAKE_MATCH_2} differ")
      endif()
    else()
      message(FATAL_ERROR "${CASE}: unknown check \"${check}\"")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()

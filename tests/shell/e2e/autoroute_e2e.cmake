# The program's main job end to end under Wine: pelvane-test.exe opens a
# copy of the sample, routes it through the board window ("Start Sweep
# Router"), checks it (the check without dialog) and saves it, running
# autoroute.script; the Windows build of the headless driver routes and
# checks another copy with the board pane's content size. The transcript,
# the dumps and the figures are then checked, and the two saved designs
# compared (plv_e2e_compare). The screenshots before and after the run stay
# in WORK as 24-bit BMPs (and PNGs when a converter is installed); the
# pixel check compares the whole board before the run (wholeboard.script on
# a third copy) with the whole board after it, at one view. Last, a board
# whose run lasts some seconds (LONG_RUN, long_run.script) is stopped while
# the run works, resumed to its end and checked.
# Variables: PROGRAM, DRIVER, COMPARE, EMULATOR, PREFIX, SAMPLE, LONG_RUN,
# SCRIPTS, WORK.
cmake_minimum_required(VERSION 3.25)
set(RUN_TIMEOUT 180)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/program ${WORK}/driver)
file(COPY_FILE ${SAMPLE} ${WORK}/program/board.asc)
file(COPY_FILE ${SAMPLE} ${WORK}/driver/board.asc)
file(MAKE_DIRECTORY ${WORK}/pristine)
file(COPY_FILE ${SAMPLE} ${WORK}/pristine/board.asc)
file(COPY_FILE ${SCRIPTS}/autoroute.script ${WORK}/program/autoroute.script)
file(COPY_FILE ${SCRIPTS}/wholeboard.script ${WORK}/pristine/wholeboard.script)
file(MAKE_DIRECTORY ${WORK}/long)
file(COPY_FILE ${LONG_RUN} ${WORK}/long/long_run.asc)
file(COPY_FILE ${SCRIPTS}/long_run.script ${WORK}/long/long_run.script)
set(failures 0)

function(windows_path out path)
  string(REPLACE "/" "\\" p "Z:${path}")
  set(${out} "${p}" PARENT_SCOPE)
endfunction()

macro(check_failed message)
  message(SEND_ERROR "${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

# The value of KEY=VALUE in a dump file.
function(state_value out file key)
  file(STRINGS ${file} lines REGEX "^${key}=")
  string(REGEX REPLACE "^${key}=" "" value "${lines}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(expect_state file key wanted)
  state_value(value ${WORK}/program/${file} ${key})
  if(NOT value STREQUAL wanted)
    check_failed("${file}: ${key}=${value}, expected ${wanted}")
  endif()
endfunction()

# ---- 1. the program ------------------------------------------------------------
windows_path(design_win ${WORK}/program/board.asc)
execute_process(
  COMMAND ${EMULATOR} ${PREFIX} ${PROGRAM} --script=autoroute.script ${design_win}
  WORKING_DIRECTORY ${WORK}/program RESULT_VARIABLE code TIMEOUT ${RUN_TIMEOUT})
set(transcript_file ${WORK}/program/autoroute.script.transcript)
if(NOT EXISTS ${transcript_file})
  message(FATAL_ERROR "pelvane-test ended with ${code} and no transcript")
endif()
file(READ ${transcript_file} transcript)
message(STATUS "pelvane-test exit ${code}, transcript:\n${transcript}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "pelvane-test ended with ${code}")
endif()

# The whole board before the run, from another copy.
windows_path(pristine_win ${WORK}/pristine/board.asc)
execute_process(
  COMMAND ${EMULATOR} ${PREFIX} ${PROGRAM} --script=wholeboard.script ${pristine_win}
  WORKING_DIRECTORY ${WORK}/pristine RESULT_VARIABLE code TIMEOUT ${RUN_TIMEOUT})
if(NOT code EQUAL 0)
  file(READ ${WORK}/pristine/wholeboard.script.transcript pristine_transcript)
  message(FATAL_ERROR "the whole-board run ended with ${code}:\n${pristine_transcript}")
endif()

# ---- 2. the driver with the pane's content size --------------------------------
state_value(pane_w ${WORK}/program/state-before.txt PaneWidth)
state_value(pane_h ${WORK}/program/state-before.txt PaneHeight)
execute_process(
  COMMAND ${EMULATOR} ${PREFIX} ${DRIVER} --route --check --view ${pane_w}x${pane_h}
          board.asc out
  WORKING_DIRECTORY ${WORK}/driver RESULT_VARIABLE driver_code TIMEOUT ${RUN_TIMEOUT}
  OUTPUT_VARIABLE figures ERROR_VARIABLE driver_errors)
message(STATUS "pelvane-run exit ${driver_code}:\n${figures}${driver_errors}")
if(NOT driver_code EQUAL 0)
  message(FATAL_ERROR "pelvane-run ended with ${driver_code}")
endif()
string(REPLACE "\r" "" figures "${figures}")
string(REPLACE "\r" "" transcript "${transcript}")

function(figure out name)
  string(REGEX MATCH "\n${name} ([0-9]+)\n" found "\n${figures}\n")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# ---- 3. the transcript, the states, the dumps, the figures ----------------------
foreach(bad "FAIL " "Error code " "Failed EXPECT" "\nalert " "\nmessage ")
  string(FIND "\n${transcript}" "${bad}" at)
  if(NOT at EQUAL -1)
    check_failed("the transcript holds \"${bad}\"")
  endif()
endforeach()
string(REGEX MATCHALL "\nbeep\n" beeps "\n${transcript}\n")
list(LENGTH beeps beep_count)
if(NOT beep_count EQUAL 1)
  check_failed("the transcript holds ${beep_count} beeps, expected 1")
endif()
string(REGEX MATCHALL "\nsweep ([0-9]+) " sweeps "\n${figures}")
if(NOT sweeps)
  check_failed("the driver ran no sweep")
endif()
foreach(s IN LISTS sweeps)
  string(REGEX REPLACE "[^0-9]" "" n "${s}")
  string(FIND "${transcript}" "note Initializing sweep ${n}\n" at)
  if(at EQUAL -1)
    check_failed("the transcript lacks \"Initializing sweep ${n}\"")
  endif()
endforeach()
foreach(state state-before.txt state-run.txt state-saved.txt)
  expect_state(${state} Sweep 0)
  expect_state(${state} Quiet 0)
  expect_state(${state} GridDoubled 0)
  expect_state(${state} MapEnlarged 0)
endforeach()
expect_state(state-saved.txt DbModified 0)
expect_state(state-run.txt WindowKind 30830)
expect_state(state-saved.txt WindowKind 30834)
# The check without dialog finds nothing; the DRC sweep with its options
# as the dialog opens (the driver's check) may mark pad exits the router's
# leads leave, and nothing else, as many as the driver's check marks.
file(READ ${WORK}/program/markers.txt markers)
if(NOT markers STREQUAL "")
  check_failed("the check left markers (markers.txt):\n${markers}")
endif()
file(STRINGS ${WORK}/program/markers-drc.txt drc_lines)
set(drc_markers 0)
foreach(l IN LISTS drc_lines)
  if(l MATCHES " at \\[")
    math(EXPR drc_markers "${drc_markers} + 1")
    if(NOT l MATCHES "^Bad Pad Exit at ")
      check_failed("the DRC sweep marked: ${l}")
    endif()
  endif()
endforeach()
figure(check_markers "check markers")
if(NOT check_markers STREQUAL "${drc_markers}")
  check_failed("the driver's check left ${check_markers} markers, the DRC sweep ${drc_markers}")
endif()
# The Statistics table: the first figure column counts the connections the
# router works on, as the driver does.
file(STRINGS ${WORK}/program/statistics.txt routed_row REGEX "^Routed\t")
file(STRINGS ${WORK}/program/statistics.txt conns_row REGEX "^Connections\t")
string(REGEX REPLACE "^Routed\t *([0-9]+)\t.*" "\\1" table_routed "${routed_row}")
string(REGEX REPLACE "^Connections\t *([0-9]+)\t.*" "\\1" table_conns "${conns_row}")
figure(route_routed "route routed")
figure(route_conns "route connections")
if(NOT table_routed STREQUAL route_routed OR NOT table_conns STREQUAL route_conns)
  check_failed("Statistics routed ${table_routed} of ${table_conns}, the driver ${route_routed} of ${route_conns}")
endif()

# ---- 4. the two designs, 5. the screenshots --------------------------------------
windows_path(driver_out_win ${WORK}/driver/out.ASC)
windows_path(before_win ${WORK}/pristine/board-before.bmp)
windows_path(after_win ${WORK}/program/board-after.bmp)
windows_path(colours_win ${WORK}/program/colours.txt)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=-all
          PLV_E2E_PROGRAM_ASC=${design_win}
          PLV_E2E_DRIVER_ASC=${driver_out_win}
          PLV_E2E_BEFORE_BMP=${before_win} PLV_E2E_AFTER_BMP=${after_win}
          PLV_E2E_COLOURS=${colours_win}
          ${EMULATOR} ${PREFIX} ${COMPARE} --gtest_color=no
  RESULT_VARIABLE compare_code OUTPUT_VARIABLE compared ERROR_VARIABLE compared_errors
  TIMEOUT ${RUN_TIMEOUT})
if(NOT compare_code EQUAL 0)
  check_failed("the saved designs or the screenshots differ:\n${compared}${compared_errors}")
endif()
string(FIND "${compared}" "[  SKIPPED" skipped)
if(NOT skipped EQUAL -1)
  check_failed("a comparison was skipped:\n${compared}")
endif()
# The screenshots for review, also as PNG when a converter is at hand.
find_program(png_converter NAMES convert magick)
if(png_converter)
  foreach(shot program/before program/after program/board-after pristine/board-before)
    execute_process(COMMAND ${png_converter} ${WORK}/${shot}.bmp ${WORK}/${shot}.png
                    RESULT_VARIABLE converted OUTPUT_QUIET ERROR_QUIET)
  endforeach()
endif()

# ---- 6. the long run: stopped while it works, resumed, checked ---------------------
windows_path(long_win ${WORK}/long/long_run.asc)
execute_process(
  COMMAND ${EMULATOR} ${PREFIX} ${PROGRAM} --script=long_run.script ${long_win}
  WORKING_DIRECTORY ${WORK}/long RESULT_VARIABLE long_code TIMEOUT ${RUN_TIMEOUT})
set(long_transcript_file ${WORK}/long/long_run.script.transcript)
if(EXISTS ${long_transcript_file})
  file(READ ${long_transcript_file} long_transcript)
  string(REPLACE "\r" "" long_transcript "${long_transcript}")
else()
  set(long_transcript "")
endif()
message(STATUS "long run exit ${long_code}, transcript:\n${long_transcript}")
if(NOT long_code EQUAL 0)
  check_failed("the long run ended with ${long_code}")
else()
  # The Esc key reached the run while its task was installed and stopped
  # it: no task after the key (the trace lines of the run's steps and its
  # notes of the sweeps it begins left out).
  string(REGEX REPLACE "(trace|note Initializing sweep) [^\n]*\n" "" long_lines "${long_transcript}")
  string(FIND "${long_lines}" "task installed\n> dump menus menus-run.txt\n> dump state state-run.txt\n> key 27\n" stopped_at)
  if(stopped_at EQUAL -1)
    check_failed("the long run was not stopped while its task was installed")
  else()
    string(SUBSTRING "${long_lines}" ${stopped_at} -1 after_key)
    string(FIND "${after_key}" "> wait idle 60\n" key_end)
    string(SUBSTRING "${after_key}" 0 ${key_end} key_lines)
    if(key_lines MATCHES "idle task running")
      check_failed("the run's task was still installed after Esc")
    endif()
  endif()
  foreach(bad "FAIL " "Error code " "Failed EXPECT" "\nalert ")
    string(FIND "\n${long_transcript}" "${bad}" at)
    if(NOT at EQUAL -1)
      check_failed("the long run's transcript holds \"${bad}\"")
    endif()
  endforeach()
  function(expect_long file key wanted)
    state_value(value ${WORK}/long/${file} ${key})
    if(NOT value STREQUAL wanted)
      check_failed("long run ${file}: ${key}=${value}, expected ${wanted}")
    endif()
  endfunction()
  expect_long(state-run.txt Quiet 1)
  expect_long(state-stopped.txt Quiet 0)
  expect_long(state-stopped.txt Sweep 0)
  expect_long(state-stopped.txt IdleTask 0)
  expect_long(state-stopped.txt ToolHook 0)
  state_value(started ${WORK}/long/state-stopped.txt SweepStarted)
  if(started STREQUAL "0" OR started STREQUAL "")
    check_failed("the stopped run kept no sweep to resume (SweepStarted=${started})")
  endif()
  expect_long(state-end.txt Quiet 0)
  expect_long(state-end.txt Sweep 0)
  expect_long(state-end.txt GridDoubled 0)
  expect_long(state-end.txt MapEnlarged 0)
  # While the run works: the run commands disabled, "Design" enabled and
  # checked.
  file(READ ${WORK}/long/menus-run.txt long_menus)
  foreach(item "30278 \"Start Sweep Router\" enabled=0" "30280 \"Resume Sweep Router\" enabled=0"
               "30244 \"Run DFM Sweep\" enabled=0" "30286 \"Run DRC Sweep...\" enabled=0"
               "30834 \"Design\" enabled=1 checked=1")
    string(FIND "${long_menus}" "${item}" at)
    if(at EQUAL -1)
      check_failed("the menus during the long run lack ${item}")
    endif()
  endforeach()
  # Every connection routed, no marker.
  file(STRINGS ${WORK}/long/statistics.txt long_routed REGEX "^Routed\t")
  file(STRINGS ${WORK}/long/statistics.txt long_conns REGEX "^Connections\t")
  string(REGEX REPLACE "^Routed\t *([0-9]+)\t.*" "\\1" long_routed "${long_routed}")
  string(REGEX REPLACE "^Connections\t *([0-9]+)\t.*" "\\1" long_conns "${long_conns}")
  if(NOT long_routed STREQUAL long_conns OR long_conns STREQUAL "")
    check_failed("the long run routed ${long_routed} of ${long_conns}")
  endif()
  file(READ ${WORK}/long/markers.txt long_markers)
  if(NOT long_markers STREQUAL "")
    check_failed("the long run's check left markers:\n${long_markers}")
  endif()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()

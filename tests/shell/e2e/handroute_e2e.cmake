# Routing by hand end to end under Wine: the tool driver's scenario
# (test_edit_e2e, HandRouteE2eTest) writes the expected design; pelvane-test
# runs the same scenario with the same points on a copy of the sample
# (handroute.script) and saves it; the saved design and the expected one
# are compared by their dumps (plv_e2e_compare). A second copy gets the gap
# picked, the pointer moved and Esc (handroute_esc.script): its saved design
# equals the sample. Each transcript is free of fatal text and alerts.
# Variables: PROGRAM, TOOLS, COMPARE, EMULATOR, PREFIX, SAMPLE, SCRIPTS,
# WORK.
cmake_minimum_required(VERSION 3.25)
set(RUN_TIMEOUT 120)
# Half the sample's routing grid: the view's scale lies below it, so the
# points clicked land on the grid points given.
set(HALF_GRID 750)
file(REMOVE_RECURSE ${WORK})
foreach(dir expected program esc sample)
  file(MAKE_DIRECTORY ${WORK}/${dir})
endforeach()
file(COPY_FILE ${SAMPLE} ${WORK}/program/board.asc)
file(COPY_FILE ${SAMPLE} ${WORK}/esc/board.asc)
file(COPY_FILE ${SAMPLE} ${WORK}/sample/board.asc)
file(COPY_FILE ${SCRIPTS}/handroute.script ${WORK}/program/handroute.script)
file(COPY_FILE ${SCRIPTS}/handroute_esc.script ${WORK}/esc/handroute_esc.script)
set(failures 0)

function(windows_path out path)
  string(REPLACE "/" "\\" p "Z:${path}")
  set(${out} "${p}" PARENT_SCOPE)
endfunction()

macro(check_failed message)
  message(SEND_ERROR "${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

function(state_value out file key)
  file(STRINGS ${file} lines REGEX "^${key}=")
  string(REGEX REPLACE "^${key}=" "" value "${lines}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(expect_state dir file key wanted)
  state_value(value ${WORK}/${dir}/${file} ${key})
  if(NOT value STREQUAL wanted)
    check_failed("${dir}/${file}: ${key}=${value}, expected ${wanted}")
  endif()
endfunction()

# Runs pelvane-test in WORK/dir on its copy with the script; checks the
# exit, the transcript's end and that it holds no fatal text or alert.
function(run_program dir script)
  windows_path(design_win ${WORK}/${dir}/board.asc)
  execute_process(
    COMMAND ${EMULATOR} ${PREFIX} ${PROGRAM} --script=${script} ${design_win}
    WORKING_DIRECTORY ${WORK}/${dir} RESULT_VARIABLE code TIMEOUT ${RUN_TIMEOUT})
  set(transcript_file ${WORK}/${dir}/${script}.transcript)
  if(NOT EXISTS ${transcript_file})
    message(FATAL_ERROR "${dir}: pelvane-test ended with ${code} and no transcript")
  endif()
  file(READ ${transcript_file} transcript)
  string(REPLACE "\r" "" transcript "${transcript}")
  message(STATUS "${dir}: pelvane-test exit ${code}, transcript:\n${transcript}")
  # A failed line ends the run with its code; the checks below still say
  # which step went wrong.
  if(NOT code EQUAL 0)
    message(SEND_ERROR "${dir}: pelvane-test ended with ${code}")
    set(failures 1 PARENT_SCOPE)
  endif()
  foreach(bad "FAIL " "Error code " "Failed EXPECT" "\nalert " "\nmessage " "\nbeep\n")
    string(FIND "\n${transcript}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(SEND_ERROR "${dir}: the transcript holds \"${bad}\"")
      set(failures 1 PARENT_SCOPE)
    endif()
  endforeach()
  string(FIND "${transcript}" "\nend ok\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${dir}: the transcript does not end ok")
    set(failures 1 PARENT_SCOPE)
  endif()
endfunction()

# Compares the dumps of two ASCII designs (the comparison of the program's
# end-to-end test).
function(compare_designs what saved expected)
  windows_path(saved_win ${saved})
  windows_path(expected_win ${expected})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=-all PLV_E2E_PROGRAM_ASC=${saved_win}
            PLV_E2E_DRIVER_ASC=${expected_win}
            ${EMULATOR} ${PREFIX} ${COMPARE} --gtest_color=no --gtest_filter=E2eCompareTest.*
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${RUN_TIMEOUT})
  string(FIND "${out}" "[  PASSED  ] 1 test" passed)
  if(NOT code EQUAL 0 OR passed EQUAL -1)
    message(SEND_ERROR "${what}:\n${out}${err}")
    set(failures 1 PARENT_SCOPE)
  endif()
endfunction()

# ---- 1. the expected design, from the tool driver -------------------------------
windows_path(expected_dir_win ${WORK}/expected)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=-all PLV_HANDROUTE_OUT=${expected_dir_win}
          ${EMULATOR} ${PREFIX} ${TOOLS} --gtest_color=no
          --gtest_filter=HandRouteE2eTest.RouteByHandMoveUndo
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${RUN_TIMEOUT})
if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/expected/expected.asc)
  message(FATAL_ERROR "the tool driver's scenario failed (${code}):\n${out}${err}")
endif()

# ---- 2. the program: route by hand, move, undo, save -----------------------------
run_program(program handroute.script)
expect_state(program state-route.txt WindowKind 30832)
state_value(view_w ${WORK}/program/state-route.txt ViewWidth)
state_value(pane_w ${WORK}/program/state-route.txt PaneWidth)
if(NOT pane_w GREATER 0)
  check_failed("no board pane")
else()
  math(EXPR scale "${view_w} / ${pane_w}")
  if(NOT scale LESS HALF_GRID)
    check_failed("the view's scale ${scale} is not below half the routing grid")
  endif()
endif()
expect_state(program picked.txt ConnInHand 2)
expect_state(program picked.txt ToolHook 1)
expect_state(program tracking.txt ToolHook 1)
expect_state(program bend.txt ToolHook 1)
expect_state(program routed.txt ConnInHand 0)
expect_state(program routed.txt ToolHook 0)
expect_state(program layer.txt ActiveLayer 1)
expect_state(program moving.txt ToolHook 1)
expect_state(program moved.txt ToolHook 0)
expect_state(program saved.txt DbModified 0)
file(READ ${WORK}/program/gnd.txt gnd)
foreach(corner "count=3" "c0.x=60000 c0.y=92000 " "c1.x=105000 c1.y=47000 " "c2.x=168000 c2.y=110000 ")
  string(FIND "${gnd}" "${corner}" at)
  if(at EQUAL -1)
    check_failed("the routed GND connection lacks ${corner}:\n${gnd}")
  endif()
endforeach()
compare_designs("the saved design differs from the tool driver's"
                ${WORK}/program/board.asc ${WORK}/expected/expected.asc)

# ---- 3. the gap picked, the pointer moved, Esc: nothing changes ------------------
run_program(esc handroute_esc.script)
expect_state(esc tracking.txt ToolHook 1)
expect_state(esc letgo.txt ToolHook 0)
expect_state(esc letgo.txt ConnInHand 0)
compare_designs("the design saved after Esc differs from the sample"
                ${WORK}/esc/board.asc ${WORK}/sample/board.asc)

# The screenshot for review, also as PNG when a converter is at hand.
find_program(png_converter NAMES convert magick)
if(png_converter AND EXISTS ${WORK}/program/handroute.bmp)
  execute_process(COMMAND ${png_converter} ${WORK}/program/handroute.bmp
                          ${WORK}/program/handroute.png OUTPUT_QUIET ERROR_QUIET)
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "check(s) failed")
endif()

# The program's DRC sweep against the driver's check on the same designs:
# a real board routed by the driver (BOARD) and a design whose copper
# breaks several rules (VIOLATIONS). For each, pelvane-run --check prints
# its markers; pelvane-test.exe opens the same design, runs "Run DRC
# Sweep..." from the Auto menu by real input with "Design Rules" confirmed
# as it opens (drc_sweep.script) and dumps its markers in the driver's
# line format. The two lists must hold the same lines, as often each; the
# routed board must give none (the router leaves legal copper); the
# violations design must give some.
# Variables: PROGRAM, DRIVER, EMULATOR, PREFIX, BOARD, VIOLATIONS, SCRIPTS,
# WORK.
cmake_minimum_required(VERSION 3.25)
set(RUN_TIMEOUT 300)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The name Wine gives a path of this machine.
function(wine_name out path)
  string(REPLACE "/" "\\" p "${path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

# A failed check is said at once and counted for the end.
function(check_failed message)
  message(SEND_ERROR "${message}")
  set_property(GLOBAL APPEND PROPERTY drc_sweep_failures "${message}")
endfunction()

# Runs the driver with ARGS in WORK/DIR; its printed lines go to OUT.
function(run_driver dir out)
  execute_process(COMMAND ${EMULATOR} ${PREFIX} ${DRIVER} ${ARGN}
                  WORKING_DIRECTORY ${WORK}/${dir} RESULT_VARIABLE code TIMEOUT ${RUN_TIMEOUT}
                  OUTPUT_VARIABLE printed ERROR_VARIABLE said)
  string(REPLACE "\r" "" printed "${printed}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "pelvane-run ${ARGN} ended with ${code}:\n${printed}${said}")
  endif()
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

# The driver's check and the program's DRC sweep on WORK/DIR/DESIGN.
# WANT is SOME (the design breaks rules) or NONE (the router's own output).
function(compare dir design want_some)
  run_driver(${dir} printed --check ${design} checked)
  string(REGEX MATCHALL "\ncheck marker [0-9]+ [^\n]*" driver_lines "\n${printed}")
  set(driver_list "")
  foreach(l IN LISTS driver_lines)
    string(REGEX REPLACE "^\ncheck marker [0-9]+ " "" l "${l}")
    list(APPEND driver_list "${l}")
  endforeach()
  file(COPY_FILE ${SCRIPTS}/drc_sweep.script ${WORK}/${dir}/drc_sweep.script)
  wine_name(design_win ${WORK}/${dir}/${design})
  execute_process(
    COMMAND ${EMULATOR} ${PREFIX} ${PROGRAM} --script=drc_sweep.script ${design_win}
    WORKING_DIRECTORY ${WORK}/${dir} RESULT_VARIABLE code TIMEOUT ${RUN_TIMEOUT})
  set(transcript ${WORK}/${dir}/drc_sweep.script.transcript)
  if(EXISTS ${transcript})
    file(READ ${transcript} text)
  endif()
  if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/${dir}/markers.txt)
    check_failed("${dir}: pelvane-test ended with ${code}:\n${text}")
    return()
  endif()
  string(FIND "${text}" "FAIL " failed)
  if(NOT failed EQUAL -1)
    check_failed("${dir}: the script failed:\n${text}")
  endif()
  file(STRINGS ${WORK}/${dir}/markers.txt program_list)
  list(LENGTH driver_list driver_count)
  list(LENGTH program_list program_count)
  message(STATUS "${dir}: the driver's check ${driver_count} markers, the DRC sweep ${program_count}")
  list(SORT driver_list)
  list(SORT program_list)
  if(NOT driver_list STREQUAL program_list)
    string(REPLACE ";" "\n" a "${driver_list}")
    string(REPLACE ";" "\n" b "${program_list}")
    check_failed("${dir}: the markers differ\n-- the driver's check:\n${a}\n-- the DRC sweep:\n${b}")
  endif()
  if(want_some STREQUAL "SOME" AND driver_count EQUAL 0)
    check_failed("${dir}: no marker on a design that breaks the rules")
  elseif(want_some STREQUAL "NONE" AND NOT driver_count EQUAL 0)
    check_failed("${dir}: ${driver_count} markers on the router's own output")
  endif()
endfunction()

# A real board as the router leaves it.
file(MAKE_DIRECTORY ${WORK}/board)
file(COPY_FILE ${BOARD} ${WORK}/board/board.asc)
run_driver(board routed --route board.asc routed)
message(STATUS "route:\n${routed}")
compare(board routed.ZID NONE)

# Tracks and vias of two nets too close, pad exits inside their pads.
file(MAKE_DIRECTORY ${WORK}/violations)
file(COPY_FILE ${VIOLATIONS} ${WORK}/violations/violations.asc)
compare(violations violations.asc SOME)

get_property(failed GLOBAL PROPERTY drc_sweep_failures)
list(LENGTH failed failures)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()

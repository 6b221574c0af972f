# The menus, the status dump and the About box end to end: pelvane-test.exe
# opens a copy of the sample design and runs menus.script; the dumps and the
# transcript are then read back. Run with cmake -P and the variables
# PROGRAM, EMULATOR, PREFIX, SAMPLE, SCRIPT and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SAMPLE} DESTINATION ${WORK})
file(COPY ${SCRIPT} DESTINATION ${WORK})
get_filename_component(sample_name ${SAMPLE} NAME)
get_filename_component(script_name ${SCRIPT} NAME)
# The program opens only a path with a drive: Wine's Z: is the root.
string(REPLACE "/" "\\" design_path "Z:${WORK}/${sample_name}")
execute_process(
  COMMAND ${EMULATOR} ${PREFIX} ${PROGRAM} --script=${script_name} ${design_path}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE code
  TIMEOUT 240)
file(READ ${WORK}/${script_name}.transcript transcript)
if(code EQUAL 3 OR code EQUAL 10 OR code EQUAL 11)
  message(FATAL_ERROR "pelvane-test ended with ${code}:\n${transcript}")
endif()
# Every script line ran (an alert of the program's start-up that no line
# answered is not this test's concern).
string(FIND "${transcript}" "FAIL line" failed)
if(NOT failed EQUAL -1)
  message(FATAL_ERROR "a script line failed:\n${transcript}")
endif()

function(expect file text)
  file(READ ${WORK}/${file} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} lacks \"${text}\":\n${content}")
  endif()
endfunction()

# Bar 2 with the design's layers, "Design" checked, "Zoom In" enabled.
expect(menus.txt "menu 200 \"File\"")
expect(menus.txt "menu 300 \"Edit\"")
expect(menus.txt "menu 400 \"View\"")
expect(menus.txt "menu 500 \"Strategy\"")
expect(menus.txt "menu 700 \"Auto\"")
expect(menus.txt "menu 800 \"Layers\"")
expect(menus.txt "menu 900 \"Zoom\"")
expect(menus.txt "menu 1100 \"Help\"")
expect(menus.txt "30641 \"TOP\" enabled=1")
expect(menus.txt "30642 \"BOTTOM\" enabled=1")
expect(menus.txt "30834 \"Design\" enabled=1 checked=1")
expect(menus.txt "30302 \"In\" enabled=1")
expect(menus.script.transcript "menu Zoom In = 30302")
expect(menus.script.transcript "menu Zoom Out = 30304")
expect(status.txt "part1=LAYER: TOP")

# Zoom In halves the view about the same centre.
function(state_value file key out)
  file(STRINGS ${WORK}/${file} lines REGEX "^${key}=")
  string(REGEX REPLACE "^${key}=" "" value "${lines}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
foreach(key ViewWidth ViewHeight ViewCentreX ViewCentreY)
  state_value(before.txt ${key} before_${key})
  state_value(after.txt ${key} after_${key})
  state_value(out.txt ${key} out_${key})
endforeach()
math(EXPR half_width "${before_ViewWidth} / 2")
math(EXPR half_height "${before_ViewHeight} / 2")
if(NOT after_ViewWidth EQUAL half_width OR NOT after_ViewHeight EQUAL half_height OR
   NOT after_ViewCentreX EQUAL before_ViewCentreX OR NOT after_ViewCentreY EQUAL before_ViewCentreY)
  message(FATAL_ERROR "Zoom In did not halve the view: before ${before_ViewWidth} x "
                      "${before_ViewHeight}, after ${after_ViewWidth} x ${after_ViewHeight}")
endif()
# Zoom Out doubles it back.
if(NOT out_ViewWidth EQUAL before_ViewWidth OR NOT out_ViewHeight EQUAL before_ViewHeight)
  message(FATAL_ERROR "Zoom Out did not double the view: ${out_ViewWidth} x ${out_ViewHeight}")
endif()
# The About box came and went through the modal script.
expect(menus.script.transcript
       "modal dialog 1040 \"About Pelvane\" \"Zelto Pelvane\" \"Version 7.0.5  for Windows\"")

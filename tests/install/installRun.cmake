# What the install scripts share: run a command and stop on failure, keeping what it printed.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}\n${err}")
  endif()
  set(RUN_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

# Runs a program and checks that it printed exactly the expected text.
function(expect_output expected)
  run(${ARGN})
  if(NOT RUN_OUTPUT STREQUAL expected)
    message(FATAL_ERROR "${ARGN} printed\n${RUN_OUTPUT}\ninstead of\n${expected}")
  endif()
endfunction()

# The programs installed (component "programs"), each with its man page and bash completion.
set(FENNIC_PROGRAMS lumivane lumivane-demo lumivane-contact-sheet lumivane-orbit lumivane-make-show)

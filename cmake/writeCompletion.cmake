# Script: runs PROGRAM --bash-completion and writes what it prints to OUT (beside it first, then renamed).
execute_process(COMMAND ${PROGRAM} --bash-completion OUTPUT_FILE ${OUT}.partial RESULT_VARIABLE code
    ERROR_VARIABLE error)
if(NOT code EQUAL 0)
  file(REMOVE ${OUT}.partial)
  message(FATAL_ERROR "${PROGRAM} --bash-completion failed (${code}): ${error}")
endif()
file(RENAME ${OUT}.partial ${OUT})

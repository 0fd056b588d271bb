# Bash completion for the programs, written at build time by each program from its own option table
# (PROGRAM --bash-completion, or a generator given in its place) into completions/NAME, and installed
# with the programs.
set(LUMIVANE_COMPLETION_DIR ${PROJECT_BINARY_DIR}/completions)

# lumivane_completion(NAME [GENERATOR target]): the completion of program NAME, written by the target
# GENERATOR (default: the target NAME itself).
function(lumivane_completion name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GENERATOR" "")
  if(NOT arg_GENERATOR)
    set(arg_GENERATOR ${name})
  endif()
  set(out ${LUMIVANE_COMPLETION_DIR}/${name})
  add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${arg_GENERATOR}> -DOUT=${out}
          -P ${PROJECT_SOURCE_DIR}/cmake/writeCompletion.cmake
      DEPENDS ${arg_GENERATOR} ${PROJECT_SOURCE_DIR}/cmake/writeCompletion.cmake
      COMMENT "Bash completion of ${name}" VERBATIM)
  add_custom_target(completion-${name} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT programs)
endfunction()

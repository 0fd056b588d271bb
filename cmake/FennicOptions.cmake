# Warning and sanitizer settings shared by every target of the project.
function(fennic_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${FENNIC_WERROR}>:-Werror>)
endfunction()

# Applies the chosen sanitizers to a target (compile and link).
function(fennic_sanitize target)
  if(FENNIC_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${FENNIC_SANITIZE} -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${FENNIC_SANITIZE})
  endif()
endfunction()

# A program of the project: warnings, sanitizers and the library.
function(fennic_program target)
  target_link_libraries(${target} PRIVATE fennic)
  fennic_warnings(${target})
  fennic_sanitize(${target})
endfunction()

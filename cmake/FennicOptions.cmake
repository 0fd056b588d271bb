# Warning and sanitizer settings shared by every target of the project.
function(fennic_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${FENNIC_WERROR}>:-Werror>)
endfunction()

# Applies the chosen sanitizers to a target (compile and link).
function(fennic_sanitize target)
  if(FENNIC_SANITIZE)
    # -O1 in Debug, as the sanitizers advise: checks and assertions stay, the runs get several times faster.
    target_compile_options(${target} PRIVATE -fsanitize=${FENNIC_SANITIZE} -fno-omit-frame-pointer
        -fno-sanitize-recover=all $<$<CONFIG:Debug>:-O1>)
    target_link_options(${target} PRIVATE -fsanitize=${FENNIC_SANITIZE})
  endif()
endfunction()

# A program of the project: warnings, sanitizers and the library.
function(fennic_program target)
  target_link_libraries(${target} PRIVATE fennic)
  fennic_warnings(${target})
  fennic_sanitize(${target})
endfunction()

# Sources that carry stb's image codecs are optimised in every configuration, and left out of the
# thread sanitizer's instrumentation: they work on one thread, and instrumented a PNG takes over a
# second to write, which made capture tests run for many minutes.
function(fennic_optimise_codec_sources)
  foreach(source ${ARGN})
    file(STRINGS ${source} codec REGEX "^#define STB_[A-Z_]*IMPLEMENTATION")
    if(codec)
      set(options "$<$<CONFIG:Debug>:-O2>")
      if(FENNIC_SANITIZE MATCHES "thread")
        list(APPEND options -fno-sanitize=thread)
      endif()
      # Built with options of its own, it cannot take a precompiled header made without them.
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}" SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# The programs' own code (common/, tools/) works per pixel and per sample, so it is optimised in every
# configuration (sanitizers and debug info stay) and its tests keep a sane running time in Debug presets.
function(lumivane_tool_optimise target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O2>)
endfunction()

# CPack script, run on the staged files before the packages are made: compresses the manual pages
# with gzip -9n, as Debian keeps them.
file(GLOB_RECURSE staged ${CPACK_TEMPORARY_DIRECTORY}/*)
list(FILTER staged INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$")
foreach(page ${staged})
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

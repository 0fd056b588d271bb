# The library fennic, built once as objects and linked both ways: libfennic.a (target fennic, which the
# project's own programs and tests link) and libfennic.so (target fennic_shared, for other programs).
# Everything is compiled with hidden visibility; what the installed headers declare is made visible by
# reading those headers first with default visibility (fennicExports.h), so the shared library exports
# exactly the installed interface.
if(EMSCRIPTEN)
  set(shared_default OFF)
else()
  set(shared_default ON)
endif()
option(FENNIC_SHARED "Build libfennic.so beside libfennic.a" ${shared_default})

# The shared library's version; its soname changes with the minor version while the major is 0.
set(FENNIC_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})

function(fennic_library_usage target)
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${FENNIC_HEADERS})
  target_compile_definitions(${target} PUBLIC $<$<CONFIG:Debug>:_DEBUG>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PUBLIC Threads::Threads PRIVATE ${CMAKE_DL_LIBS})
  if(FENNIC_SANITIZE)
    # A sanitized library needs the sanitizer runtime in every program that links it.
    target_link_options(${target} INTERFACE -fsanitize=${FENNIC_SANITIZE})
  endif()
endfunction()

# The forced first header of every library source: the installed headers with default visibility.
set(exports ${PROJECT_BINARY_DIR}/fennicExports.h)
set(text "// Generated: every installed header of the library, read first with default visibility.\n#pragma once\n")
string(APPEND text "#pragma GCC visibility push(default)\n")
foreach(header ${FENNIC_HEADERS})
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
  string(APPEND text "#include \"${relative}\"\n")
endforeach()
string(APPEND text "#pragma GCC visibility pop\n")
file(CONFIGURE OUTPUT ${exports} CONTENT "${text}")

add_library(fennic_objects OBJECT ${FENNIC_SOURCES})
target_compile_definitions(fennic_objects PUBLIC $<$<CONFIG:Debug>:_DEBUG>)
target_compile_options(fennic_objects PRIVATE -fvisibility=hidden -include ${exports})
target_include_directories(fennic_objects PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fennic_objects PRIVATE Threads::Threads)
# SDL's headers only: the SDL backend loads libSDL2 when it is chosen (platform/backend/sdl/sdlLibrary.h),
# so that a program on another backend never loads it and the libraries under it.
target_include_directories(fennic_objects SYSTEM PRIVATE $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
fennic_warnings(fennic_objects)
fennic_sanitize(fennic_objects)

add_library(fennic STATIC $<TARGET_OBJECTS:fennic_objects>)
add_library(Fennic::fennic ALIAS fennic)
fennic_library_usage(fennic)
set_target_properties(fennic PROPERTIES EXPORT_NAME fennic_static)

if(FENNIC_SHARED)
  add_library(fennic_shared SHARED $<TARGET_OBJECTS:fennic_objects>)
  fennic_library_usage(fennic_shared)
  set_target_properties(fennic_shared PROPERTIES OUTPUT_NAME fennic EXPORT_NAME fennic_shared
      VERSION ${PROJECT_VERSION} SOVERSION ${FENNIC_SOVERSION})
  if(NOT FENNIC_SANITIZE)
    # Every symbol the library needs comes from the libraries it names (with sanitizers, from the program).
    target_link_options(fennic_shared PRIVATE -Wl,--no-undefined)
  endif()
endif()

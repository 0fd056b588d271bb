# Script: builds the reference (the target docs: Doxygen, every warning an error) and checks that its
# main page says which header holds what and links the examples, and that each class has its page.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target docs RESULT_VARIABLE code
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  file(READ ${BINARY_DIR}/docs/warnings.txt warnings)
  message(FATAL_ERROR "the reference did not build (${code}):\n${warnings}\n${out}\n${err}")
endif()
set(html ${BINARY_DIR}/docs/html)
file(READ ${html}/index.html main)
foreach(text "Which header holds what" "gfx/fxPage.h" "sound/fxDS3DBuffer.h" "Layers"
    "page_2main_8cpp-example.html" "orbit_2main_8cpp-example.html" "capture_2main_8cpp-example.html")
  string(FIND "${main}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the reference's main page lacks \"${text}\"")
  endif()
endforeach()
foreach(page classFxDD classFxPage classFxSurfacePage classFxPcxDecoder classFxPcxEncoder classFxDS
    classFxDSBuffer classFxDSStreamBuffer classFxDS3DBuffer fxWave_8h fxPixelFormat_8h
    pcx_2main_8cpp-example sound_2main_8cpp-example)
  if(NOT EXISTS ${html}/${page}.html)
    message(FATAL_ERROR "the reference has no page ${page}.html")
  endif()
endforeach()

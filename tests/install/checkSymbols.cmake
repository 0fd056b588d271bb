# Script: the installed shared library exports what the installed headers declare and nothing of its
# internals: the backends' own folders (sdl/, headless/), the PCX decoder's line readers and what stays
# inside one source file.
include(${CMAKE_CURRENT_LIST_DIR}/installRun.cmake)
run(nm -DC --defined-only ${PREFIX}/lib/libfennic.so)
set(exported "${RUN_OUTPUT}")
foreach(symbol "FxPage::Create(int, int, int)" "FxDD::Flip(unsigned int)" "FxPcxDecoder::DecodeFile("
    "FxPcxEncoder::EncodeRGB24(" "FxDSStreamBuffer::PlayStream(int)" "FxDS3DBuffer::SetPosition("
    "WaveFileLoad(" "FxInitPixelFormat(" " FxBlendTable" "vtable for FxDSBuffer" "typeinfo for FxPage"
    "fennic::backend::headless::SetFrameListener(" "fennic::backend::Choose(")
  string(FIND "${exported}" "${symbol}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "libfennic.so does not export ${symbol}")
  endif()
endforeach()
foreach(internal "sdl_detail::" "headless_detail::" "headless_workers::" "fennic::pcx::" "(anonymous namespace)" " SDL_")
  string(FIND "${exported}" "${internal}" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${exported}" ${at} 200 around)
    message(FATAL_ERROR "libfennic.so exports an internal symbol: ${around}")
  endif()
endforeach()
run(readelf -d ${PREFIX}/lib/libfennic.so)
# SDL is loaded when its backend is chosen, never with the library.
if(RUN_OUTPUT MATCHES "NEEDED[^\n]*libSDL2")
  message(FATAL_ERROR "libfennic.so links SDL:\n${RUN_OUTPUT}")
endif()
if(NOT RUN_OUTPUT MATCHES "Library soname: \\[libfennic\\.so\\.${SOVERSION}\\]")
  message(FATAL_ERROR "libfennic.so has not the soname libfennic.so.${SOVERSION}:\n${RUN_OUTPUT}")
endif()

# The web page in a real browser (headless Chromium), against the native show. It needs the page that
# the web preset builds (scripts/test.sh builds it first) and is skipped without it, chromium or ffmpeg.
# Not in the sanitizer presets: the page is the same there, and the browser is not ours to instrument.
if(NOT FENNIC_SANITIZE)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME web.Page COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_page.py)
    set_tests_properties(web.Page PROPERTIES LABELS web TIMEOUT 1500 SKIP_RETURN_CODE 77
        ENVIRONMENT "LUMIVANE=$<TARGET_FILE:lumivane>;LUMIVANE_DEMO=$<TARGET_FILE:lumivane-demo>;FENNIC_TRACE=")
  endif()
endif()

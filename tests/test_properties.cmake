# Read by ctest once the test programs have listed their tests (QR_TEST_PROGRAMS names them; each
# program's list is in <program>_TESTS): the headless environment, a time limit and the program's
# name as a label for every test.  The tests that a run in a real X window also takes
# (QR_WINDOW_RUNS, "program=gtest filter" each) carry the label in_window besides.
foreach(p IN LISTS QR_TEST_PROGRAMS)
  if(NOT ${p}_TESTS)
    continue()
  endif()
  # The filters of this program's window runs as one regular expression: "A.*:B.*" -> ^(A\..*|B\..*)$
  set(window_re "")
  foreach(run IN LISTS QR_WINDOW_RUNS)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${run}")
    if(CMAKE_MATCH_1 STREQUAL p)
      string(REPLACE "." "\\." f "${CMAKE_MATCH_2}")
      string(REPLACE "*" ".*" f "${f}")
      string(REPLACE ":" "|" f "${f}")
      set(window_re "${window_re}${window_re_sep}${f}")
      set(window_re_sep "|")
    endif()
  endforeach()
  unset(window_re_sep)
  set_tests_properties(${${p}_TESTS} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;QUARRANT_TEST=1"
    TIMEOUT 300
    LABELS ${p})
  if(window_re)
    set(in_window "")
    foreach(t IN LISTS ${p}_TESTS)
      if(t MATCHES "^(${window_re})$")
        list(APPEND in_window "${t}")
      endif()
    endforeach()
    if(in_window)
      set_tests_properties(${in_window} PROPERTIES LABELS "${p};in_window")
    endif()
  endif()
endforeach()

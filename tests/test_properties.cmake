# Read by ctest once the test programs have listed their tests (QR_TEST_PROGRAMS names them; each
# program's list is in <program>_TESTS): the headless environment, a time limit and the program's
# name as a label for every test.
foreach(p IN LISTS QR_TEST_PROGRAMS)
  if(${p}_TESTS)
    set_tests_properties(${${p}_TESTS} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;QUARRANT_TEST=1"
      TIMEOUT 300
      LABELS ${p})
  endif()
endforeach()

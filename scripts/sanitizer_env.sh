# Sourced by the scripts that run sanitizer builds (the test suite's checking build and the soak):
# stop at the first report, with its stack.  Leak checking is off here: the software OpenGL driver's
# worker threads make the leak checker's exit-time scan fail at random, and the driver's own
# allocations are reported from compiled shader code that no suppression can name.  The fuzz
# targets, which draw nothing, keep libFuzzer's leak checking.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=0:check_initialization_order=1:strict_init_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

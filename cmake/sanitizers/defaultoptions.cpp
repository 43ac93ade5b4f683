// Default options of the sanitizer runtimes for every program of a sanitized
// build (tests, test peers, the program itself). The runtimes ask for them
// before main(); the ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS variables
// still add to or override them.
//
// MELIX_LSAN_SUPPRESSIONS is the absolute path of the leak suppression file
// in the source tree (set by cmake/Sanitizers.cmake).

extern "C" {

const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:halt_on_error=1"
           ":detect_stack_use_after_return=0:check_initialization_order=1";
}

const char *__lsan_default_options()
{
    return "suppressions=" MELIX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

}

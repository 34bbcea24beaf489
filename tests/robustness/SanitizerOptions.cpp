// Default options for the sanitizer build, compiled into every program of
// it, so that ctest, a hand run and the children the end-to-end tests start
// all check the same way without any environment set up.
#ifndef VELMORA_LSAN_SUPPRESSIONS
#error "VELMORA_LSAN_SUPPRESSIONS must name the leak suppression file"
#endif

#include <unistd.h>

extern "C" {
// The suppressions cover leaks inside the system's OpenGL and X libraries
// only; a leak in our own code still fails the run.
//
// The leak check does not scan thread-local storage: the runtime's record
// of the dynamic TLS blocks of the libraries the GL driver loads can hold a
// nonsense range at exit, and scanning it kills the checker with "Tracer
// caught signal 11" and exit status 1 however clean the program was. Not
// scanning a root can only report more leaks, never hide one, and our own
// code keeps nothing in thread-local storage.
//
// Where /proc is not mounted (a container, a chroot) the leak check cannot
// run at all: it stops a clean program with status 1. It is left out there;
// nothing else can be read without /proc either, the environment included.
const char* __lsan_default_options()
{
    if (access("/proc/self", F_OK) != 0)
        return "suppressions=" VELMORA_LSAN_SUPPRESSIONS
               ":print_suppressions=0:use_tls=0:detect_leaks=0";
    return "suppressions=" VELMORA_LSAN_SUPPRESSIONS ":print_suppressions=0:use_tls=0";
}

// Undefined behaviour stops the program (the build uses
// -fno-sanitize-recover); a stack makes the report worth reading.
const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
}

// The leak check runs at exit, after the GL library has unloaded the Mesa
// driver it loaded at run time; a leak inside the driver then shows as an
// "unknown module" that no suppression can name. Keeping every library
// mapped until the process ends lets the suppressions match the driver by
// name. Nothing is ever loaded twice, so nothing accumulates.
extern "C" int dlclose(void*)
{
    return 0;
}

// log_probe: writes each pair of arguments (level, message) with Log::write,
// so tests can check log.txt of a real process from its first byte.
#include "Helper/Log.h"

#include <ace/Init_ACE.h>
#include <ace/OS_main.h>

int ACE_TMAIN(int argc, ACE_TCHAR* argv[])
{
    ACE::init();
    for (int i = 1; i + 1 < argc; i += 2)
        Log::write(argv[i], argv[i + 1], 42, "probe.cpp");
    ACE::fini();
    return 0;
}

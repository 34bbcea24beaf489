// Log: thin layer over ACE_Log_Msg writing to log.txt and standard error.
#include "Helper/Log.h"

#include "Helper/DescriptorStream.h"

#include <ace/Guard_T.h>
#include <ace/Log_Msg.h>
#include <ace/OS_NS_errno.h>
#include <ace/OS_NS_fcntl.h>
#include <ace/OS_NS_unistd.h>
#include <ace/Thread_Mutex.h>

#include <string>

namespace
{
ACE_Thread_Mutex logLock;
}

Log::Log(bool toFile)
{
    // Created or emptied on every start. An ordinary open for writing waits
    // forever on a FIFO nobody reads; a non-blocking one fails there, and
    // the stream then stays closed and drops what it is given, like one on a
    // read-only folder. A symbolic link is never followed: whatever it
    // points at belongs to someone else. The stream writes through the
    // descriptor that open returned, so nothing put at the name afterwards
    // is written to, and no /proc is needed (a container or chroot may have
    // none); holding it open keeps a reader of a FIFO attached meanwhile.
    const int descriptor =
        toFile ? ACE_OS::open("log.txt", O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC,
                              0666)
               : ACE_INVALID_HANDLE;
    // Only the open was to be non-blocking: a FIFO's reader that falls
    // behind holds the writer up, as it would any program's.
    if (descriptor != ACE_INVALID_HANDLE)
        ACE_OS::fcntl(descriptor, F_SETFL, ACE_OS::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    stream = new DescriptorStream(descriptor);
    ACE_Log_Msg* facility = ACE_Log_Msg::instance();
    facility->msg_ostream(stream, true);
    facility->set_flags(ACE_Log_Msg::OSTREAM);
}

Log& Log::instance(bool toFile)
{
    ACE_Guard<ACE_Thread_Mutex> guard(logLock);
    static Log log(toFile);
    return log;
}

void Log::write(const std::string& level, const std::string& message, int line,
                const std::string& file)
{
    Log::instance();
    ACE_Log_Msg* facility = ACE_Log_Msg::instance();
    // The facility's standard macro sequence: remember where the message came
    // from (not shown, verbose prefixes are off), then log it.
    const int lastError = ACE_OS::last_error();
    facility->conditional_set(__FILE__, __LINE__, 0, lastError);

    if (level == "NORMAL")
    {
        const std::string text = level + "  " + message + "\n";
        // "%s" keeps any "%" in the message from being read as a directive.
        facility->log(LM_INFO, ACE_TEXT("%s"), text.c_str());
    }
    else
    {
        facility->log(LM_TRACE, ACE_TEXT("%s%*s   %s:%d   %s \n"), level.c_str(), 0, "",
                      file.c_str(), line, message.c_str());
    }
}

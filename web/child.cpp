#include "web/child.h"

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace web {

ChildResult runLowered(const ChildRun &run)
{
    ChildResult result;
    std::thread thread([&] {
        const id_t self = id_t(::gettid());
        if (::getpriority(PRIO_PROCESS, self) < childNiceness)
            (void)::setpriority(PRIO_PROCESS, self, childNiceness);
        result = pdf_check::runChild(run);
    });
    thread.join();
    return result;
}

} // namespace web

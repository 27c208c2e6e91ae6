// Threads for checking many files at once, on POSIX.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

struct WorkerStart {
    void (*work)(void* context, int worker);
    void* context;
    int worker;
};

void* RunWorker(void* start) {
    const WorkerStart* s = static_cast<const WorkerStart*>(start);
    s->work(s->context, s->worker);
    return nullptr;
}

constexpr int kMaxWorkers = 256;

}  // namespace

namespace platform {

int OnlineProcessors() {
    // The processors this process may run on: a container or taskset may allow fewer than the
    // machine has.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int RunWorkers(int workers, void (*work)(void* context, int worker), void* context) {
    if (workers > kMaxWorkers) workers = kMaxWorkers;
    if (workers < 1) workers = 1;
    WorkerStart starts[kMaxWorkers];
    pthread_t threads[kMaxWorkers];
    int started = 1;
    while (started < workers) {
        starts[started] = {work, context, started};
        if (pthread_create(&threads[started], nullptr, RunWorker, &starts[started]) != 0) break;
        ++started;
    }
    work(context, 0);
    for (int i = 1; i < started; ++i) pthread_join(threads[i], nullptr);
    return started;
}

}  // namespace platform

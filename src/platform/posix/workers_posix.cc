// Threads for checking many files at once, on POSIX.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstddef>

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
// As much stack as the main thread has by default: the scans keep their frames there.
constexpr std::size_t kWorkerStack = 8u << 20;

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
    pthread_attr_t attributes;
    const bool sized = pthread_attr_init(&attributes) == 0 &&
                       pthread_attr_setstacksize(&attributes, kWorkerStack) == 0;
    int started = 1;
    while (started < workers) {
        starts[started] = {work, context, started};
        if (pthread_create(&threads[started], sized ? &attributes : nullptr, RunWorker,
                           &starts[started]) != 0)
            break;
        ++started;
    }
    pthread_attr_destroy(&attributes);
    work(context, 0);
    for (int i = 1; i < started; ++i) pthread_join(threads[i], nullptr);
    return started;
}

}  // namespace platform

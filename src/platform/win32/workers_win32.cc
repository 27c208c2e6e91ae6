// Threads for checking many files at once, on Windows.
#include <windows.h>

#include "platform/platform.h"

namespace {

struct WorkerStart {
    void (*work)(void* context, int worker);
    void* context;
    int worker;
};

DWORD WINAPI RunWorker(LPVOID start) {
    const WorkerStart* s = static_cast<const WorkerStart*>(start);
    s->work(s->context, s->worker);
    return 0;
}

constexpr int kMaxWorkers = 256;
// As much stack as a Linux main thread has by default: the scans keep their frames there.
constexpr SIZE_T kWorkerStack = 8u << 20;

}  // namespace

namespace platform {

int OnlineProcessors() {
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<int>(count) : 1;
}

int RunWorkers(int workers, void (*work)(void* context, int worker), void* context) {
    if (workers > kMaxWorkers) workers = kMaxWorkers;
    if (workers < 1) workers = 1;
    WorkerStart starts[kMaxWorkers];
    HANDLE threads[kMaxWorkers];
    int started = 1;
    while (started < workers) {
        starts[started] = {work, context, started};
        threads[started] = CreateThread(nullptr, kWorkerStack, RunWorker, &starts[started],
                                        STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (!threads[started]) break;
        ++started;
    }
    work(context, 0);
    for (int i = 1; i < started; ++i) {
        WaitForSingleObject(threads[i], INFINITE);
        CloseHandle(threads[i]);
    }
    return started;
}

}  // namespace platform

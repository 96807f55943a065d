// The adapters' own threads (the head tracker's receiving, the sound device's
// opening), started and ended alike. The module stops inside the loader's lock
// (at library detach), which a thread needs to start and to end: a thread
// started just before may not yet have reached its routine, and cannot while
// the lock is held; one inside its routine can finish its work but not end.
// So a thread marks when it enters its routine and when it is done with the
// module's code, and the join waits for those marks, not for the thread's end.
#include "ports/win32/Win32Adapters.h"

namespace orbisight {

bool AdapterThread::Start(LPTHREAD_START_ROUTINE routine, void* argument, SIZE_T stackSize)
{
    if (entered_ == nullptr) entered_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (left_ == nullptr) left_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (entered_ == nullptr || left_ == nullptr) return false;
    ResetEvent(entered_);
    ResetEvent(left_);
    const DWORD flags = stackSize != 0 ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0;
    thread_ = CreateThread(nullptr, stackSize, routine, argument, flags, nullptr);
    return thread_ != nullptr;
}

void AdapterThread::Entered() { SetEvent(entered_); }

void AdapterThread::Left() { SetEvent(left_); }

bool AdapterThread::Done() const { return thread_ == nullptr || WaitForSingleObject(left_, 0) == WAIT_OBJECT_0; }

// A thread that does not reach its routine within the bound is held in the
// loader by the lock shutdown holds, and is ended where it stands, outside
// the module's code. One that does not leave it within the bound (stuck in a
// call that needs the lock) is ended too: it would come back into code that
// is gone.
void AdapterThread::Join(DWORD boundMilliseconds)
{
    if (thread_ == nullptr) return;
    if (WaitForSingleObject(entered_, boundMilliseconds) != WAIT_OBJECT_0 ||
        WaitForSingleObject(left_, boundMilliseconds) != WAIT_OBJECT_0) {
        TerminateThread(thread_, 0);
        WaitForSingleObject(thread_, boundMilliseconds);
    }
    CloseHandle(thread_);
    thread_ = nullptr;
}

}  // namespace orbisight

// The adapters' own threads (the head tracker's receiving, the sound device's
// opening), started and ended alike.
//
// A thread holds its own reference to the module, taken before it starts, and
// gives it back in the same call that ends it (FreeLibraryAndExitThread):
// while it lives the library cannot be unmapped under it, and once it has
// given the reference back it runs no instruction of the module's, not even a
// return. A thread can neither start nor end while the loader's lock is held,
// so the module is stopped, and its threads joined, by the host's deinit,
// before the host frees the library; a library detach finds no thread of the
// module's alive (any would hold the library) and waits for none.
#include "ports/win32/Win32Adapters.h"

namespace orbisight {

bool AdapterThread::Start(LPTHREAD_START_ROUTINE routine, void* argument, SIZE_T stackSize)
{
    if (thread_ != nullptr) return false;  // the last one not joined yet
    HMODULE module = nullptr;
    // The module that holds the routine: the reference is counted by the loader.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(routine), &module)) {
        return false;
    }
    module_ = module;
    const DWORD flags = stackSize != 0 ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0;
    thread_ = CreateThread(nullptr, stackSize, routine, argument, flags, nullptr);
    if (thread_ == nullptr) {
        FreeLibrary(module);  // no thread will give it back
        return false;
    }
    return true;
}

void AdapterThread::Leave()
{
    // The handle is read before the call: nothing of the module's is touched after it.
    FreeLibraryAndExitThread(module_, 0);
}

bool AdapterThread::Join(DWORD boundMilliseconds)
{
    if (thread_ == nullptr) return true;
    if (WaitForSingleObject(thread_, boundMilliseconds) != WAIT_OBJECT_0) return false;
    CloseHandle(thread_);
    thread_ = nullptr;
    return true;
}

}  // namespace orbisight

#pragma once
// The ports as the real Windows process answers them. Compiled into the DLL only.
#include <windows.h>

#include "ports/Datagrams.h"
#include "ports/FileDialogs.h"
#include "ports/Dialogs.h"
#include "ports/HostMemory.h"
#include "ports/HostServices.h"
#include "ports/Joysticks.h"
#include "ports/Platform.h"
#include "ports/Registry.h"

namespace orbisight {

// A thread of an adapter's own, which holds a reference to the module while
// it lives (see ThreadsWin32.cpp). Its routine ends with Leave, never by
// returning: it gives the reference back and ends in one call, so no code of
// the module's runs once the library may go.
class AdapterThread {
public:
    // false, with nothing held or started, when it cannot start, or when the
    // last thread has not been joined yet.
    bool Start(LPTHREAD_START_ROUTINE routine, void* argument, SIZE_T stackSize = 0);
    // On the thread itself, its last act.
    [[noreturn]] void Leave();
    // Started and not yet joined (it may have ended meanwhile).
    bool Running() const { return thread_ != nullptr; }
    // Waits, with a bound, for the thread's end; true once it has ended (or
    // none was started). Never inside the loader's lock: a thread cannot end
    // while it is held.
    bool Join(DWORD boundMilliseconds);

private:
    HANDLE thread_ = nullptr;
    HMODULE module_ = nullptr;
};

// The host's memory: the module lives in its address space. What VirtualQuery
// said about a region is kept: an answer granting access, or telling of memory
// not committed, for a while; one refusing access to committed memory (a
// protection the host may lift at any time) for the frame.
class Win32HostMemory final : public HostMemory {
public:
    bool IsReadable(HostAddress address, std::uint32_t size) override;
    bool IsWritable(HostAddress address, std::uint32_t size) override;
    bool Read(HostAddress address, void* out, std::uint32_t size) override;
    bool Write(HostAddress address, const void* data, std::uint32_t size) override;
    void NewFrame() override;
    // The handler that turns a fault inside a copy into a failed result:
    // installed at start-up, removed at shutdown.
    bool Start();
    void Stop();
    // VirtualQuery calls so far.
    std::uint32_t Queries() const { return queries_; }

    // Frames an answer is trusted for at most: one granting access about ten
    // seconds, one telling of memory not committed about one. Each answer is
    // kept between half and all of its time, by its page, so that answers
    // asked in one frame are not all asked again in one later frame.
    static constexpr std::uint32_t kKeepGrantedFrames = 600;
    static constexpr std::uint32_t kKeepUncommittedFrames = 60;

private:
    // Pages [firstPage, endPage) of 4 KiB, as VirtualQuery gave them.
    struct Region {
        std::uint32_t firstPage;
        std::uint32_t endPage;
        std::uint32_t askedInFrame;
        std::uint32_t keptUntilFrame;
        std::uint8_t access;
        bool known;
        bool committed;
    };
    // Room for the answers about several thousand regions (scenery models,
    // traffic records): sets by 64 KiB allocation granule, each holding the
    // few regions of one or two granules (an allocation's committed pages and
    // its reserved rest), 256 KiB in all.
    static constexpr int kRegionSetBits = 12;
    static constexpr int kRegionWays = 4;
    bool Fresh(const Region& region, std::uint32_t page, std::uint8_t access) const;
    const Region& RegionAt(std::uint32_t page, std::uint8_t access);
    Region Ask(std::uint32_t page) const;
    bool Allows(HostAddress address, std::uint32_t size, std::uint8_t access);
    void ForgetRegions();

    Region regions_[1 << kRegionSetBits][kRegionWays] = {};
    Region* last_ = nullptr;
    std::uint32_t frame_ = 1;
    std::uint32_t queries_ = 0;
    void* handler_ = nullptr;
};

// The panels service table that the host writes into the first ImportTable pair.
class Win32HostServices final : public HostServices {
public:
    Win32HostServices(const volatile std::uint32_t* panelsSlot, HostMemory& memory)
        : panelsSlot_(panelsSlot), memory_(memory) {}
    void ReadVariable(SimVariable& variable) override;
    void SendKeyEvent(std::uint32_t event, std::uint32_t parameter) override;
    HostAddress FindExport(const char* moduleName, const char* exportName) override;
    std::uint32_t CallFunction(HostAddress function) override;
    std::uint32_t CallMember(HostAddress function, HostAddress object) override;
    std::uint32_t CallMember(HostAddress function, HostAddress object, std::uint32_t argument) override;
    void NewFrame() override;

private:
    enum Entry { kReadVariableEntry, kSendKeyEventEntry, kEntryCount };
    // The panels function at offset in the host's table; 0 when the table or
    // the function is not there. Looked up once a frame: a frame reads fifteen
    // variables through the same entry.
    HostAddress PanelsEntry(Entry entry);

    const volatile std::uint32_t* panelsSlot_;
    HostMemory& memory_;
    HostAddress entries_[kEntryCount] = {};
    bool known_[kEntryCount] = {};
};

class Win32Registry final : public Registry {
public:
    bool OpenKey(RegistryKey root, const char* path, RegistryKey* key) override;
    bool CreateKey(RegistryKey root, const char* path, RegistryKey* key) override;
    bool QueryValue(RegistryKey key, const char* name, void* buffer, std::uint32_t* size,
                    std::uint32_t* type) override;
    bool SetStringValue(RegistryKey key, const char* name, const char* text, std::uint32_t size) override;
    bool SetNumberValue(RegistryKey key, const char* name, std::uint32_t type, std::uint64_t number) override;
    void CloseKey(RegistryKey key) override;
};

// The common open and save dialogs of comdlg32.
class Win32FileDialogs final : public FileDialogs {
public:
    explicit Win32FileDialogs(HINSTANCE* instance) : instance_(instance) {}
    bool ChooseFile(const FileDialogRequest& request, char* path, std::uint32_t size) override;

private:
    HINSTANCE* instance_;
};

// DirectInput 8, loaded by Start rather than imported.
class DirectInputJoysticks final : public Joysticks {
public:
    std::int32_t Start() override;
    std::int32_t ListControllers(ControllerVisitor& visitor) override;
    std::int32_t Create(const ControllerInstance& controller, JoystickDevice* device) override;
    std::int32_t Open(JoystickDevice device, JoystickOpenStep step) override;
    std::int32_t Poll(JoystickDevice device) override;
    std::int32_t Acquire(JoystickDevice device) override;
    std::int32_t HatCount(JoystickDevice device) override;
    std::int32_t ReadState(JoystickDevice device, ControllerState& state) override;
    void Unacquire(JoystickDevice device) override;
    void Release(JoystickDevice device) override;
    void Stop() override;

private:
    HMODULE library_ = nullptr;
    void* input_ = nullptr;  // the IDirectInput8A object
};

// A UDP socket through Winsock 2, loaded at the first Listen rather than
// imported, so that a system whose network stack is broken still loads the
// module. A thread of the adapter's own receives and hands each datagram to
// the sink: under Wine every socket call is a round trip through its server
// process (tens of microseconds), which the frame no longer pays. The thread
// owns its socket from Listen on and closes it itself at its end: no other
// thread ever closes a handle the thread may still pass to recvfrom (a handle
// closed there could be given to the next socket before the thread's next call).
class WinsockDatagrams final : public Datagrams {
public:
    bool Listen(std::uint16_t port, bool fromNetwork, DatagramSink& sink) override;
    bool Receiving() override;
    void Close() override;

    // How long Close waits for the receiving thread to end: it ends within
    // microseconds of being asked, unless the machine is very busy.
    static constexpr DWORD kJoinMilliseconds = 10000;
    // Bytes taken from one datagram: a longer one counts as too long.
    static constexpr int kBufferSize = 512;

private:
    bool Start();
    bool MakeEvents();
    static DWORD WINAPI ReceiveLoop(void* self);
    bool Drain(DatagramSink& sink);
    bool StopAsked();

    HMODULE library_ = nullptr;
    bool started_ = false;
    void* calls_[8] = {};
    // What the receiving thread is handed at its start.
    std::uintptr_t socket_ = ~static_cast<std::uintptr_t>(0);
    DatagramSink* sink_ = nullptr;
    HANDLE readable_ = nullptr;  // set by the socket while a datagram waits
    HANDLE stop_ = nullptr;      // set by Close
    volatile LONG stopAsked_ = 0;
    AdapterThread thread_;
    volatile LONG receiving_ = 0;
};

// Modal dialogs from the module's own templates (user32, comctl32's list view).
class Win32Dialogs final : public Dialogs {
public:
    explicit Win32Dialogs(HINSTANCE* instance) : instance_(instance) {}
    int Run(int templateId, WindowHandle owner, DialogHandler& handler) override;
    std::intptr_t Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) override;
    void ShowNotice(WindowHandle owner, const char* text) override;

private:
    HINSTANCE* instance_;
    bool commonControlsReady_ = false;
};

class Win32Menus final : public Menus {
public:
    MenuHandle CreatePopup() override;
    bool AppendItem(MenuHandle menu, std::uint32_t id, const char* text, bool checked) override;
    bool AppendSeparator(MenuHandle menu) override;
    bool AppendPopup(MenuHandle menu, MenuHandle popup, const char* text) override;
    MenuHandle MenuBar(WindowHandle window) override;
    MenuHandle SubMenu(MenuHandle menu, int position) override;
    int ItemCount(MenuHandle menu) override;
    void SetChecked(MenuHandle menu, std::uint32_t id, bool checked) override;
    bool RemoveItem(MenuHandle menu, int position) override;
};

using Win32HookProc = LRESULT(CALLBACK*)(int, WPARAM, LPARAM);

class Win32Platform final : public Platform {
public:
    Win32Platform(HINSTANCE* instance, Win32HookProc callWndProc, Win32HookProc getMessage)
        : instance_(instance), callWndProc_(callWndProc), getMessage_(getMessage) {}

    std::uint32_t ModuleFileName(char* buffer, std::uint32_t size) override;
    WindowHandle FindTopLevelWindow(const char* className) override;
    void ShowMessage(const char* text) override;
    std::uint32_t CurrentThreadId() override;
    HookHandle InstallHook(HookKind kind, std::uint32_t threadId) override;
    void RemoveHook(HookHandle hook) override;
    std::intptr_t CallNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::uint32_t TimeMilliseconds() override;
    std::uint32_t WindowClassName(WindowHandle window, char* buffer, std::uint32_t size) override;
    bool IsKeyDown(int virtualKey) override;
    void CaptureMouse(WindowHandle window) override;
    void ReleaseMouse() override;
    bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) override;
    bool CursorPosition(std::int32_t* x, std::int32_t* y) override;
    bool CursorInClientArea(WindowHandle window, ClientCursor* cursor) override;
    std::FILE* OpenFile(const char* path, const char* mode) override;
    bool FileExists(const char* path) override;
    bool CopyFileTo(const char* source, const char* target) override;
    bool ReplaceFileWith(const char* target, const char* replacement) override;
    void RemoveFile(const char* path) override;
    std::uint32_t UserDataFolder(char* buffer, std::uint32_t size) override;
    bool MakeFolder(const char* path) override;
    std::uint32_t ListFiles(const char* folder, const char* extension, char (*names)[64],
                            std::uint32_t capacity) override;
    WallTime LocalTime() override;

private:
    HINSTANCE* instance_;
    Win32HookProc callWndProc_;
    Win32HookProc getMessage_;
};

}  // namespace orbisight

// A dinput8.dll of our own for the test host: DirectInput 8 with scripted game
// controllers. The controllers, their buttons and their failures come from the
// block the host fills (TestControllers); the answers follow DirectInput's:
// Poll of a controller that needs no polling answers DI_NOEFFECT, an unplugged
// controller answers DIERR_INPUTLOST to Poll, Acquire and GetDeviceState, and
// a controller must be acquired before it is read.
#define DIRECTINPUT_VERSION 0x0800
#include <windows.h>

#include <dinput.h>

#include <cstring>

#include "StubControllers.h"

using testhost::StubController;
using testhost::StubControllers;

namespace {

// The one block both sides share: device and input methods read the host's settings from it and
// keep their counts in it, with no lock and no copy, so a change by the host shows at the next
// call. The initialiser goes by position and must follow the field order of StubControllers; a new
// field in the middle shifts the values after it.
StubControllers g_block = {testhost::kStubBlockVersion, 0, 0, {}, 0, 0, 0, 0, 0, 0};

// All zeros would not be a neutral controller: failStep 0 is kFailCreate, a hat at 0 points
// forward, and an axis at 0 stands at the end of its range. This object is defined after g_block
// in the same source, so its constructor runs when the block is already there, at load and before
// the host can fill it.
struct BlockInit {
    BlockInit()
    {
        for (StubController& c : g_block.controllers) {
            c.failStep = testhost::kFailNone;
            for (std::uint32_t& pov : c.pov) pov = testhost::kStubHatCentred;
            for (std::int32_t& axis : c.axes) axis = testhost::kStubAxisCentred;
        }
    }
} g_blockInit;

// Instance ids: a fixed pattern with the controller's index in the first field.
GUID InstanceGuid(int index)
{
    // Index 2, for example, gives 0x0A5E0002 in the first field; the rest is the same for all
    // controllers.
    GUID g = {0x0A5E0000u + static_cast<unsigned long>(index), 0x4A0F, 0x11D0, {0x80, 0, 0, 0, 0, 0, 0, 0x1F}};
    return g;
}

// Searches only the controllers now attached, so a well-formed id at or past count gives -1. The
// capacity bound keeps a count set too high from running off the array.
int IndexOf(REFGUID guid)
{
    for (int i = 0; i < g_block.count && i < testhost::kStubControllerCapacity; ++i) {
        const GUID g = InstanceGuid(i);
        if (std::memcmp(&g, &guid, sizeof g) == 0) return i;
    }
    return -1;
}

// Holds nothing but its index; the state is in the block's controller. Creating the same
// controller twice therefore hands out the same object, with one acquisition and one data format
// between both holders.
class StubDevice final : public IDirectInputDevice8A {
public:
    // Must come before any other call on the device: C() goes through index_, and an unbound
    // device would count on controller 0.
    void Bind(int index) { index_ = index; }
    StubController& C() { return g_block.controllers[index_]; }
    bool Failing(int step) { return C().failStep == step; }

    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++C().references); }
    // The object is static, so the last release deletes nothing. It clears the acquisition and the
    // data format instead, so that a controller created again must be given a format and acquired
    // anew. The count stops at zero, and formatSize stays for the host to read.
    STDMETHODIMP_(ULONG) Release() override
    {
        if (C().references > 0) --C().references;
        if (C().references == 0) {
            C().acquired = 0;
            C().dataSize = 0;
        }
        return static_cast<ULONG>(C().references);
    }

    STDMETHODIMP GetCapabilities(LPDIDEVCAPS caps) override
    {
        // The scripted failure is tested before the arguments, here as in the other opening steps,
        // so it wins whatever the module passed.
        if (Failing(testhost::kFailCapabilities)) return DIERR_GENERIC;
        if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
        caps->dwFlags = DIDC_ATTACHED;
        caps->dwDevType = DI8DEVTYPE_JOYSTICK;
        caps->dwAxes = testhost::kStubAxes;
        caps->dwButtons = 128;
        caps->dwPOVs = static_cast<DWORD>(C().hats);
        return DI_OK;
    }
    // The flags are only recorded, not used as a filter: the callback gets the 128 buttons
    // whatever was asked, and no axes or hats. Button index 0 has offset 48 in the joystick state,
    // after eight axes and four hats of four bytes each, and is named "Button 1".
    STDMETHODIMP EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID ref, DWORD flags) override
    {
        if (Failing(testhost::kFailButtonObjects)) return DIERR_GENERIC;
        C().enumObjectsFlags = static_cast<std::int32_t>(flags);
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        for (int b = 0; b < 128; ++b) {
            DIDEVICEOBJECTINSTANCEA object{};
            object.dwSize = sizeof object;
            object.guidType = GUID_Button;
            object.dwOfs = static_cast<DWORD>(DIJOFS_BUTTON(b));
            object.dwType = DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(b);
            wsprintfA(object.tszName, "Button %d", b + 1);
            if (callback(&object, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    STDMETHODIMP GetProperty(REFGUID, LPDIPROPHEADER) override { return DIERR_UNSUPPORTED; }
    // The axes' range, for the whole device (the only property a module
    // needs); the stub's axes read over 0 to 65535 whatever is asked, as
    // DirectInput's default, and the range asked is kept for the trace.
    STDMETHODIMP SetProperty(REFGUID property, LPCDIPROPHEADER header) override
    {
        // DIPROP_RANGE is a small number dressed as a GUID reference, not a GUID in memory. Only
        // the addresses may be compared; reading through it would fault.
        if (&property != &DIPROP_RANGE) return DIERR_UNSUPPORTED;
        // dwSize must cover the whole DIPROPRANGE, whose first member is this header; that is what
        // allows the cast below.
        if (header == nullptr || header->dwSize != sizeof(DIPROPRANGE) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
            header->dwHow != DIPH_DEVICE) {
            return DIERR_INVALIDPARAM;
        }
        if (C().acquired) return DIERR_ACQUIRED;
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        C().rangeLeast = range->lMin;
        C().rangeGreatest = range->lMax;
        C().rangeSet = 1;
        return DI_OK;
    }
    // Attempts are counted even when they fail. A data format must have been set first, which a
    // dataSize of 0 shows to be missing. Acquiring twice answers S_FALSE, which is still a success
    // code.
    STDMETHODIMP Acquire() override
    {
        ++C().acquires;
        if (C().unplugged) return DIERR_INPUTLOST;
        if (C().dataSize == 0) return DIERR_INVALIDPARAM;
        if (C().acquired) return S_FALSE;
        C().acquired = 1;
        return DI_OK;
    }
    STDMETHODIMP Unacquire() override
    {
        ++C().unacquires;
        if (!C().acquired) return DI_NOEFFECT;
        C().acquired = 0;
        return DI_OK;
    }
    STDMETHODIMP GetDeviceState(DWORD size, LPVOID data) override
    {
        if (C().unplugged) return DIERR_INPUTLOST;
        if (!C().acquired) return DIERR_NOTACQUIRED;
        // The size must be that of DIJOYSTATE2 (272 bytes) and also match the format set before. A
        // module that set the 80-byte DIJOYSTATE format can acquire the controller but is refused
        // here.
        if (data == nullptr || size != sizeof(DIJOYSTATE2) ||
            static_cast<std::int32_t>(size) != C().dataSize) {
            return DIERR_INVALIDPARAM;
        }
        ++C().reads;
        DIJOYSTATE2 state{};
        // The order must match StubController's axes: axes[5] goes to lRz, axes[6] to the first
        // slider.
        LONG* const axes[testhost::kStubAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                                 &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
        for (int a = 0; a < testhost::kStubAxes; ++a) *axes[a] = C().axes[a];
        for (int h = 0; h < testhost::kStubHats; ++h) state.rgdwPOV[h] = C().pov[h];
        std::memcpy(state.rgbButtons, C().buttons, sizeof state.rgbButtons);
        std::memcpy(data, &state, sizeof state);
        return DI_OK;
    }
    STDMETHODIMP GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return DIERR_NOTBUFFERED; }
    STDMETHODIMP SetDataFormat(LPCDIDATAFORMAT format) override
    {
        if (Failing(testhost::kFailDataFormat)) return DIERR_GENERIC;
        if (format == nullptr || format->dwSize != sizeof(DIDATAFORMAT) ||
            format->dwObjSize != sizeof(DIOBJECTDATAFORMAT)) {
            return DIERR_INVALIDPARAM;
        }
        if (C().acquired) return DIERR_ACQUIRED;
        // Only the data size is kept; the format's list of objects is not looked at, since
        // GetDeviceState always fills a DIJOYSTATE2.
        C().dataSize = static_cast<std::int32_t>(format->dwDataSize);
        C().formatSize = C().dataSize;
        return DI_OK;
    }
    STDMETHODIMP SetEventNotification(HANDLE) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    STDMETHODIMP GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP GetDeviceInfo(LPDIDEVICEINSTANCEA info) override
    {
        if (Failing(testhost::kFailDeviceInfo)) return DIERR_GENERIC;
        if (info == nullptr || info->dwSize != sizeof(DIDEVICEINSTANCEA)) return DIERR_INVALIDPARAM;
        Describe(index_, info);
        return DI_OK;
    }
    STDMETHODIMP RunControlPanel(HWND, DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP Initialize(HINSTANCE, DWORD, REFGUID) override { return DI_OK; }
    STDMETHODIMP CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override
    {
        return DIERR_UNSUPPORTED;
    }
    STDMETHODIMP EnumEffects(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
    STDMETHODIMP GetEffectInfo(LPDIEFFECTINFOA, REFGUID) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP GetForceFeedbackState(LPDWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP SendForceFeedbackCommand(DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override
    {
        return DI_OK;
    }
    STDMETHODIMP Escape(LPDIEFFESCAPE) override { return DIERR_UNSUPPORTED; }
    // The only call that drops the acquisition because of unplugging: once polled while unplugged,
    // a controller plugged in again answers DIERR_NOTACQUIRED until it is acquired. DI_NOEFFECT is
    // a success code, so SUCCEEDED accepts it.
    STDMETHODIMP Poll() override
    {
        ++C().polls;
        if (C().unplugged) {
            C().acquired = 0;
            return DIERR_INPUTLOST;
        }
        if (!C().acquired) return DIERR_NOTACQUIRED;
        return DI_NOEFFECT;
    }
    STDMETHODIMP SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP EnumEffectsInFile(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override
    {
        return DIERR_UNSUPPORTED;
    }
    STDMETHODIMP WriteEffectToFile(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP BuildActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP SetActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP GetImageInfo(LPDIDEVICEIMAGEINFOHEADERA) override { return DIERR_UNSUPPORTED; }

    // Static, so that EnumDevices can describe a controller no device was created for. Listing and
    // GetDeviceInfo thus give the same ids, and CreateDevice finds the listed one again through
    // IndexOf. dwSize is left to the caller.
    static void Describe(int index, LPDIDEVICEINSTANCEA info)
    {
        info->guidInstance = InstanceGuid(index);
        info->guidProduct = InstanceGuid(index);
        info->dwDevType = DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8);
        wsprintfA(info->tszInstanceName, "Test controller %d", index + 1);
        wsprintfA(info->tszProductName, "Test controller %d", index + 1);
    }

private:
    int index_ = 0;
};

// One per slot, living as long as the DLL, so a device pointer stays valid after its last release.
StubDevice g_devices[testhost::kStubControllerCapacity];

class StubInput final : public IDirectInput8A {
public:
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++g_block.inputReferences); }
    STDMETHODIMP_(ULONG) Release() override
    {
        if (g_block.inputReferences > 0) --g_block.inputReferences;
        return static_cast<ULONG>(g_block.inputReferences);
    }
    STDMETHODIMP CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN) override
    {
        if (device == nullptr) return DIERR_INVALIDPARAM;
        *device = nullptr;
        const int index = IndexOf(guid);
        if (index < 0) return DIERR_DEVICENOTREG;
        StubController& c = g_block.controllers[index];
        // Counted before the scripted refusal, so the host sees refused attempts too; an unknown
        // id is not counted anywhere.
        ++c.creates;
        if (c.failStep == testhost::kFailCreate) return DIERR_DEVICENOTREG;
        g_devices[index].Bind(index);
        g_devices[index].AddRef();
        *device = &g_devices[index];
        return DI_OK;
    }
    // Class and flags are recorded before any check, and the flags do not filter. A class other
    // than game controllers or all succeeds with nothing listed. The unplugged mark is not
    // consulted: such a controller is still listed and fails only once it is used.
    STDMETHODIMP EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD flags) override
    {
        g_block.enumClass = deviceClass;
        g_block.enumFlags = flags;
        if (callback == nullptr) return DIERR_INVALIDPARAM;
        if (deviceClass != DI8DEVCLASS_GAMECTRL && deviceClass != DI8DEVCLASS_ALL) return DI_OK;
        for (int i = 0; i < g_block.count && i < testhost::kStubControllerCapacity; ++i) {
            DIDEVICEINSTANCEA info{};
            info.dwSize = sizeof info;
            StubDevice::Describe(i, &info);
            if (callback(&info, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }
    STDMETHODIMP GetDeviceStatus(REFGUID guid) override { return IndexOf(guid) >= 0 ? DI_OK : DI_NOTATTACHED; }
    STDMETHODIMP RunControlPanel(HWND, DWORD) override { return DIERR_UNSUPPORTED; }
    STDMETHODIMP Initialize(HINSTANCE, DWORD) override { return DI_OK; }
    STDMETHODIMP FindDevice(REFGUID, LPCSTR, LPGUID) override { return DIERR_DEVICENOTREG; }
    STDMETHODIMP EnumDevicesBySemantics(LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID,
                                        DWORD) override
    {
        return DIERR_UNSUPPORTED;
    }
    STDMETHODIMP ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD, LPVOID) override
    {
        return DIERR_UNSUPPORTED;
    }
};

StubInput g_input;

}  // namespace

extern "C" {

// The call, its version and its interface are recorded before anything can refuse it, so the host
// can see what a failed start asked for. A scripted start failure comes ahead of the version and
// interface checks. The interface must be the ANSI one; the wide IDirectInput8W gets
// E_NOINTERFACE.
HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN)
{
    ++g_block.creates;
    g_block.createVersion = version;
    g_block.createInterfaceOk = std::memcmp(&riid, &IID_IDirectInput8A, sizeof(GUID)) == 0 ? 1 : 0;
    if (out == nullptr) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (instance == nullptr) return DIERR_INVALIDPARAM;
    if (g_block.startFails) return DIERR_NOTINITIALIZED;
    if (version != 0x0800) return DIERR_OLDDIRECTINPUTVERSION;
    if (!g_block.createInterfaceOk) return E_NOINTERFACE;
    g_input.AddRef();
    *out = &g_input;
    return DI_OK;
}

// Gives the live block itself, not a snapshot; the pointer holds while the DLL stays loaded.
StubControllers* __stdcall TestControllers() { return &g_block; }

}

// Game controllers through DirectInput 8. The library is loaded when the module
// starts rather than imported, so that a system without it (or with it broken)
// still loads the module, only without joysticks.
#define DIRECTINPUT_VERSION 0x0800
#include <windows.h>

#include <dinput.h>

#include <cstring>

#include "ports/win32/Win32Adapters.h"

namespace orbisight {

namespace {

// Reaches game controllers through DirectInput 8, answering each call with an HRESULT or, on
// success, a count or zero. Start must succeed before controllers can be listed or created; both
// calls answer kNoInput until then. A listed instance id goes to Create, whose handle is then
// passed through the Open steps, Acquire, Poll and ReadState, and finally Release. The handle is
// the COM interface pointer itself, so nothing here tracks open devices or checks a handle.
static_assert(sizeof(DIJOYSTATE2) == 272, "the extended joystick state the data format describes");
static_assert(sizeof(ControllerInstance) == sizeof(GUID));
static_assert(sizeof(DIJOYSTATE2::rgbButtons) == kControllerButtons);
static_assert(sizeof(DIJOYSTATE2::rgdwPOV) == kControllerHats * sizeof(DWORD));
static_assert(sizeof(DIJOYSTATE2::rglSlider) == 2 * sizeof(LONG) && kControllerAxes == 8);

constexpr DWORD kDirectInputVersion = 0x0800;
constexpr HRESULT kNoInput = static_cast<HRESULT>(0x80004005u);  // E_FAIL

using DirectInput8CreateProc = HRESULT(WINAPI*)(HINSTANCE, DWORD, REFIID, LPVOID*, LPUNKNOWN);

IDirectInput8A* Input(void* input) { return static_cast<IDirectInput8A*>(input); }
IDirectInputDevice8A* Device(JoystickDevice device) { return reinterpret_cast<IDirectInputDevice8A*>(device); }

// Runs inside EnumDevices, before ListControllers returns, which is why a plain pointer to the
// caller's visitor can serve as the context.
BOOL CALLBACK VisitController(LPCDIDEVICEINSTANCEA instance, LPVOID visitor)
{
    ControllerInstance controller{};
    // The GUID travels as raw bytes, and Create copies them back the same way; the size assertion
    // above keeps the two copies equal.
    std::memcpy(controller.id, &instance->guidInstance, sizeof controller.id);
    static_cast<ControllerVisitor*>(visitor)->Visit(controller);
    return DIENUM_CONTINUE;
}

BOOL CALLBACK SkipObject(LPCDIDEVICEOBJECTINSTANCEA, LPVOID) { return DIENUM_CONTINUE; }

}  // namespace

std::int32_t DirectInputJoysticks::Start()
{
    // A repeated call keeps the existing interface. After a failure input_ stays null but library_
    // is kept, so the next call retries without loading the library again.
    if (input_ != nullptr) return 0;
    if (library_ == nullptr) library_ = LoadLibraryA("dinput8.dll");
    if (library_ == nullptr) return kNoInput;
    const auto create = reinterpret_cast<DirectInput8CreateProc>(
        reinterpret_cast<void*>(GetProcAddress(library_, "DirectInput8Create")));
    if (create == nullptr) return kNoInput;
    void* input = nullptr;
    const HRESULT result = create(GetModuleHandleA(nullptr), kDirectInputVersion, IID_IDirectInput8A, &input, nullptr);
    if (FAILED(result)) return result;
    if (input == nullptr) return kNoInput;
    input_ = input;
    return 0;
}

std::int32_t DirectInputJoysticks::ListControllers(ControllerVisitor& visitor)
{
    if (input_ == nullptr) return kNoInput;
    return Input(input_)->EnumDevices(DI8DEVCLASS_GAMECTRL, VisitController, &visitor, DIEDFL_ATTACHEDONLY);
}

// On success the caller owns one reference, given back through Release. On failure *device is left
// untouched.
std::int32_t DirectInputJoysticks::Create(const ControllerInstance& controller, JoystickDevice* device)
{
    if (input_ == nullptr) return kNoInput;
    GUID instance;
    std::memcpy(&instance, controller.id, sizeof instance);
    IDirectInputDevice8A* created = nullptr;
    const HRESULT result = Input(input_)->CreateDevice(instance, &created, nullptr);
    if (FAILED(result)) return result;
    *device = reinterpret_cast<JoystickDevice>(created);
    return 0;
}

std::int32_t DirectInputJoysticks::Open(JoystickDevice device, JoystickOpenStep step)
{
    IDirectInputDevice8A* d = Device(device);
    switch (step) {
    case JoystickOpenStep::DeviceInfo: {
        DIDEVICEINSTANCEA info{};
        // DirectInput reads dwSize to tell which version of the structure it was given and refuses
        // an unset one; the same holds for the other sized structures here.
        info.dwSize = sizeof info;
        return d->GetDeviceInfo(&info);
    }
    case JoystickOpenStep::DataFormat: {
        const HRESULT result = d->SetDataFormat(&c_dfDIJoystick2);
        if (FAILED(result)) return result;
        // The range the axes are read in, asked for rather than assumed: a
        // driver may default to another. One that refuses keeps its own,
        // which is DirectInput's default on every driver we know of.
        DIPROPRANGE range{};
        range.diph.dwSize = sizeof range;
        range.diph.dwHeaderSize = sizeof range.diph;
        // DIPH_DEVICE applies the range to the whole device and needs dwObj to be zero, which the
        // empty initialiser provides.
        range.diph.dwHow = DIPH_DEVICE;
        range.lMin = kAxisLeast;
        range.lMax = kAxisGreatest;
        d->SetProperty(DIPROP_RANGE, &range.diph);
        // This is the result of SetDataFormat; a refused range does not fail the step.
        return result;
    }
    case JoystickOpenStep::Capabilities: {
        DIDEVCAPS caps{};
        caps.dwSize = sizeof caps;
        return d->GetCapabilities(&caps);
    }
    case JoystickOpenStep::ButtonObjects: return d->EnumObjects(SkipObject, nullptr, DIDFT_BUTTON);
    }
    return kNoInput;
}

// The HRESULT passes through unchanged, and success need not be zero: DirectInput can answer
// DI_NOEFFECT, which is 1. Test the sign, here and for Acquire.
std::int32_t DirectInputJoysticks::Poll(JoystickDevice device) { return Device(device)->Poll(); }

std::int32_t DirectInputJoysticks::Acquire(JoystickDevice device) { return Device(device)->Acquire(); }

std::int32_t DirectInputJoysticks::HatCount(JoystickDevice device)
{
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    const HRESULT result = Device(device)->GetCapabilities(&caps);
    if (FAILED(result)) return result;
    // The count is capped at the four hats DIJOYSTATE2 holds: a device reporting 6 gives 4, one
    // reporting 2 gives 2. A negative answer is a failed HRESULT.
    return caps.dwPOVs > static_cast<DWORD>(kControllerHats) ? kControllerHats : static_cast<std::int32_t>(caps.dwPOVs);
}

// Needs the DataFormat step done, since the size passed must match that format, and the device
// acquired. On failure out keeps its earlier contents.
std::int32_t DirectInputJoysticks::ReadState(JoystickDevice device, ControllerState& out)
{
    DIJOYSTATE2 state{};
    const HRESULT result = Device(device)->GetDeviceState(sizeof state, &state);
    if (FAILED(result)) return result;
    std::memcpy(out.buttons, state.rgbButtons, sizeof out.buttons);
    for (int h = 0; h < kControllerHats; ++h) out.hats[h] = state.rgdwPOV[h];
    // This order fixes the meaning of each axis index: 0 to 2 are X, Y, Z, 3 to 5 their rotations,
    // 6 and 7 the sliders.
    const LONG axes[kControllerAxes] = {state.lX,  state.lY,  state.lZ,           state.lRx,
                                        state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1]};
    for (int a = 0; a < kControllerAxes; ++a) out.axes[a] = static_cast<std::int32_t>(axes[a]);
    return 0;
}

void DirectInputJoysticks::Unacquire(JoystickDevice device) { Device(device)->Unacquire(); }

void DirectInputJoysticks::Release(JoystickDevice device) { Device(device)->Release(); }

// The library itself stays loaded: this runs while the module is being unloaded,
// where freeing a library is not safe, and the process ends soon after.
void DirectInputJoysticks::Stop()
{
    // Only the DirectInput interface is released; devices from Create hold their own references
    // and need Release. Clearing input_ makes a second Stop harmless and lets Start create a new
    // interface.
    if (input_ != nullptr) Input(input_)->Release();
    input_ = nullptr;
}

}  // namespace orbisight

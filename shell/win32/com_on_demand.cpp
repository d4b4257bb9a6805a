// COM for assistive technology, brought up when first needed.
#include "shell/win32/com_on_demand.h"

#include <objbase.h>

bool ComOnDemand::ensure() {
    const DWORD thread = GetCurrentThreadId();
    if (thread_ == thread) {
        return true;
    }
    if (thread_ != 0) {
        // Another thread's COM is not this one's to bring up.
        APTTYPE type;
        APTTYPEQUALIFIER qualifier;
        return SUCCEEDED(CoGetApartmentType(&type, &qualifier));
    }
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(result)) {
        thread_ = thread;
        return true;
    }
    // Up already in another kind of apartment, which is not this one's to take down.
    return result == RPC_E_CHANGED_MODE;
}

void ComOnDemand::end() {
    if (thread_ != 0 && thread_ == GetCurrentThreadId()) {
        CoUninitialize();
        thread_ = 0;
    }
}

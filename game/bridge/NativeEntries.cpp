// Entries from the Java side.
#include "game/bridge/NativeEntries.h"

#include "engine/jni/JavaBridge.h"
#include "game/bridge/MusicManage.h"

// Reduces the Java flag to a bool and captures it by value, so the queued call needs nothing from
// the calling thread.
extern "C" void Java_org_pay_SDKPay_nativeSetMusic(void*, void*, int32_t on) {
    const bool value = on != 0;
    engine::JavaBridge::postToMainThread([value] { MusicManage::setMusic(value); });
}

// Functions the Java side calls into the game.
#pragma once

#include <cstdint>

extern "C" {
// The Java side's sound switch. It may come from any thread: the switch is handed to the main
// thread and set at the start of the next frame. (The arguments stand for JNIEnv*, jclass, jint.)
void Java_org_pay_SDKPay_nativeSetMusic(void* env, void* clazz, int32_t on);
}

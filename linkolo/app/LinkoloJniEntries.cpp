// Native entry points of the game's activity, com/brellinpuzzles/linkolo/LnkPuzzleActivity.
#include <jni.h>

#include "engine/events/NotificationCenter.h"
#include "generic/app/BrGenNotifications.h"

// The dot board view shows the active dot.
extern "C" JNIEXPORT void JNICALL Java_com_brellinpuzzles_linkolo_LnkPuzzleActivity_nativeShowActiveDot(JNIEnv*,
                                                                                                        jclass) {
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_ACTION_SHOW_ACTIVE_DOT);
}

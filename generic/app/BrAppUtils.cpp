/*
 * Asks the host class for device facts and texts over JNI, builds the data directory path of a
 * puzzle, and runs delayed calls. The host calls share one sequence: findMethod looks the method
 * up, the call is made, threw clears and logs an exception, and a fallback is returned if either
 * step failed. Delayed calls are actions on one shared node, which scheduling creates and
 * cancelling searches by tag. Family name, splitting and joining are handed to the base helpers.
 */
#include "generic/app/BrAppUtils.h"

#include <unistd.h>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Boxed.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"
#include "generic/base/BrGenBaseFamily.h"
#include "generic/base/BrGenBaseText.h"

using engine::JniHelper;
using engine::JniLocalRef;
using engine::JniMethodInfo;
using engine::String;

// Null until runDelayed first needs it; cancelPerformSelector reads null as nothing scheduled.
engine::Node* BrAppUtils::actionsNode = nullptr;

namespace {

void logNotFound(const char* method) {
    engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "%s/%s() not found", BrAppUtils::kHostClass, method);
}

bool findMethod(JniMethodInfo& info, const char* method, const char* signature) {
    if (JniHelper::getStaticMethodInfo(info, BrAppUtils::kHostClass, method, signature)) return true;
    logNotFound(method);
    return false;
}

// True when the call just made left a Java exception; it is cleared first
// (the log tag itself may need the host), then logged.
bool threw(JNIEnv* env, const char* method) {
    std::string description;
    // JNI forbids most calls while an exception is pending, so callers run this directly after the
    // Java call, before they use its result or call Java again.
    if (!JniHelper::takePendingException(env, &description)) return false;
    engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "%s/%s(): Java exception %s", BrAppUtils::kHostClass,
                     method, description.c_str());
    return true;
}

}  // namespace

String* BrAppUtils::getFamilyName() {
    return BrGenBaseFamily::getName();
}

const char* BrAppUtils::getLogTag() {
    return BrGenBaseFamily::getLogTag();
}

bool BrAppUtils::isDeviceTablet() {
    JniMethodInfo info;
    if (!findMethod(info, "isDeviceTablet", "()Z")) return false;
    const jboolean result = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    // Tested before the result is read, because the value returned by a call that threw is
    // meaningless.
    if (threw(info.env, "isDeviceTablet")) return false;
    return result == JNI_TRUE;
}

void BrAppUtils::toastMessage(const char* text) {
    if (!text || !*text) return;
    JniMethodInfo info;
    if (!findMethod(info, "toastMessage", "(Ljava/lang/String;)V")) return;
    jstring jtext = JniHelper::newJavaString(info.env, text);
    JniLocalRef textRef(info.env, jtext);
    // Without a Java string there is nothing to show, so the host is not called.
    if (!jtext) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jtext);
    threw(info.env, "toastMessage");
}

String* BrAppUtils::getLocalizedString(const char* key) {
    JniMethodInfo info;
    if (!findMethod(info, "getLocalizedString", "(Ljava/lang/String;)Ljava/lang/String;")) return nullptr;
    // A null key is sent as an empty text, so the host method never receives a Java null from
    // here.
    jstring jkey = JniHelper::newJavaString(info.env, key ? key : "");
    JniLocalRef keyRef(info.env, jkey);
    if (!jkey) return nullptr;
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID, jkey));
    JniLocalRef textRef(info.env, text);
    // threw() has to stand first: a call that threw also gives no text, and testing the text first
    // would skip the clearing and leave the exception pending.
    if (threw(info.env, "getLocalizedString") || !text) return nullptr;
    return String::create(JniHelper::jstringToString(info.env, text));
}

String* BrAppUtils::getLocalizedString(const char* key, const char* /*comment*/) {
    return getLocalizedString(key);
}

float BrAppUtils::getDeviceDensity() {
    JniMethodInfo info;
    if (!findMethod(info, "getDeviceDensity", "()F")) return 2.0f;
    const jfloat density = info.env->CallStaticFloatMethod(info.classID, info.methodID);
    if (threw(info.env, "getDeviceDensity")) return 2.0f;
    return density;
}

engine::Size BrAppUtils::getDeviceSize() {
    JniMethodInfo info;
    if (!findMethod(info, "getDeviceSize", "()Landroid/graphics/Point;")) return {};
    jobject point = info.env->CallStaticObjectMethod(info.classID, info.methodID);
    JniLocalRef pointRef(info.env, point);
    if (threw(info.env, "getDeviceSize") || !point) return {};
    JNIEnv* env = info.env;
    jclass pointClass = env->GetObjectClass(point);
    JniLocalRef classRef(env, pointClass);
    jfieldID fieldX = pointClass ? env->GetFieldID(pointClass, "x", "I") : nullptr;
    // A failed GetFieldID leaves an exception pending, so y is not looked up once x has failed.
    jfieldID fieldY = (pointClass && fieldX) ? env->GetFieldID(pointClass, "y", "I") : nullptr;
    if (!fieldX || !fieldY) {
        // Cleared before logging, since fetching the log tag may itself call into Java.
        env->ExceptionClear();
        logNotFound("getDeviceSize");
        return {};
    }
    const float x = static_cast<float>(env->GetIntField(point, fieldX));
    const float y = static_cast<float>(env->GetIntField(point, fieldY));
    // A landscape point of 2560 by 1600 and a portrait one of 1600 by 2560 both give width 1600
    // and height 2560.
    return {std::min(x, y), std::max(x, y)};
}

namespace {

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
    // such as C3 A9 adds 1.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The text without its last `count` characters (UTF-8 code points), so a
// name in any script is never cut inside a character; "" when it has fewer.
std::string withoutLastCharacters(const std::string& text, std::size_t count) {
    std::size_t end = text.size();
    // Each round steps back over one whole character. For "ab" followed by C3 A9 and a count of 2,
    // end goes from 4 to 3, then to 2 past the continuation byte, then to 1, leaving "a".
    while (count > 0 && end > 0) {
        --end;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        --count;
    }
    return text.substr(0, end);
}

}  // namespace

bool BrAppUtils::isSafePathComponent(const std::string& text) {
    return BrGenBaseText::isSafePathComponent(text);
}

std::string BrAppUtils::dataDirFor(const std::string& family, const std::string& puzzleId) {
    // A puzzle id shorter than two characters is its own volume part; one of
    // exactly two gives an empty volume part ("puzzles//ab"), which is
    // allowed: it names no directory of its own.
    const std::string volume = characterCount(puzzleId) < 2 ? puzzleId : withoutLastCharacters(puzzleId, 2);
    const char* refused = nullptr;
    std::size_t size = 0;
    if (!isSafePathComponent(family)) {
        refused = "family name", size = family.size();
    } else if (!isSafePathComponent(puzzleId)) {
        refused = "puzzle id", size = puzzleId.size();
    } else if (!volume.empty() && !isSafePathComponent(volume)) {
        // Reached by an id such as "..01": it is a usable name itself, but its volume part is
        // "..", which would lead out of the puzzles directory.
        refused = "volume part of the puzzle id", size = volume.size();
    }
    if (refused) {
        // The name itself may be what breaks a log line: only its size is shown.
        engine::logPrint(engine::kLogError, getLogTag(), "getDataDir: %s refused (%zu bytes)", refused, size);
        return std::string();
    }
    // No separator is put after the writable path, so that path must end with one. An id "vol1203"
    // ends up under "puzzles/vol12/vol1203"; the directory is only named here, not created.
    return engine::FileUtils::getInstance().getWritablePath() + family + "/puzzles/" + volume + "/" + puzzleId;
}

String* BrAppUtils::getDataDir(const char* puzzleId) {
    const std::string directory = dataDirFor(getFamilyName()->str(), puzzleId ? puzzleId : "");
    // An accepted path contains "/puzzles/", so an empty one can only mean a refusal.
    return directory.empty() ? nullptr : new String(directory);
}

std::int64_t BrAppUtils::getFreeSystemMemory() {
    // Both factors are widened before multiplying, because long has 32 bits on some devices:
    // 1048576 pages of 4096 bytes are 4 GiB, which would overflow it.
    return static_cast<std::int64_t>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

std::int64_t BrAppUtils::getTotalSystemMemory() {
    return static_cast<std::int64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

engine::Array* BrAppUtils::stringComponentsSeparatedByString(const String* text, const char* separator) {
    return stringComponentsSeparatedByString(text ? text->getCString() : nullptr, separator);
}

engine::Array* BrAppUtils::stringComponentsSeparatedByString(const char* text, const char* separator) {
    return BrGenBaseText::split(text, separator);
}

String* BrAppUtils::arrayComponentsJoinedByString(const engine::Array* array, const char* separator) {
    return BrGenBaseText::join(array, separator);
}

namespace {

void runDelayed(engine::FiniteTimeAction* call, float delay, int tag) {
    if (!BrAppUtils::actionsNode) {
        BrAppUtils::actionsNode = new engine::Node();
        BrAppUtils::actionsNode->init();
    }
    engine::Sequence* sequence = engine::Sequence::create({engine::DelayTime::create(delay), call});
    // The tag goes on the whole sequence, so cancelling removes the wait and the call together.
    // With tag 0 none is set and the call cannot be cancelled.
    if (tag != 0) sequence->setTag(tag);
    BrAppUtils::actionsNode->runAction(sequence);
    // The node never enters a scene, so its actions would stay paused; without this resume the
    // delay would not run down.
    BrAppUtils::actionsNode->getActionManager()->resumeTarget(BrAppUtils::actionsNode);
}

}  // namespace

void BrAppUtils::performSelector(engine::Ref* target, void (engine::Ref::*handler)(), float delay, int tag) {
    // A missing target or handler drops the request silently, before any node or action is made.
    if (!target || !handler) return;
    runDelayed(engine::CallFunc::create(target, handler), delay, tag);
}

void BrAppUtils::performSelector(engine::Ref* target, void (engine::Ref::*handler)(engine::Ref*), float delay,
                                 engine::Ref* object, int tag) {
    if (!target || !handler) return;
    runDelayed(engine::CallFuncWithObject::create(target, handler, object), delay, tag);
}

void BrAppUtils::cancelPerformSelector(int tag) {
    // Tag 0 is refused because runDelayed never puts it on a sequence.
    if (!actionsNode || tag == 0) return;
    actionsNode->stopActionByTag(tag);
}

void BrAppUtils::resetCachedFamilyName() {
    BrGenBaseFamily::resetCachedName();
}

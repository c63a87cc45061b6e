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

#ifndef LINKOLO_DEFAULT_FAMILY_NAME
#define LINKOLO_DEFAULT_FAMILY_NAME "Linkolo"
#endif

using engine::JniHelper;
using engine::JniLocalRef;
using engine::JniMethodInfo;
using engine::String;

const char* const BrAppUtils::kHostClass = "com/brellinpuzzles/generic/GenAppUtils";
engine::Node* BrAppUtils::actionsNode = nullptr;

namespace {

String* familyName = nullptr;  // cached after the host's first usable answer

String* defaultFamilyName() {
    static String* name = new String(LINKOLO_DEFAULT_FAMILY_NAME);
    return name;
}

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
    if (!JniHelper::takePendingException(env, &description)) return false;
    engine::logPrint(engine::kLogError, BrAppUtils::getLogTag(), "%s/%s(): Java exception %s", BrAppUtils::kHostClass,
                     method, description.c_str());
    return true;
}

}  // namespace

String* BrAppUtils::getFamilyName() {
    if (familyName) return familyName;
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kHostClass, "getFamilyName", "()Ljava/lang/String;")) {
        // No family name yet to use as a tag: use the built-in one.
        engine::logPrint(engine::kLogError, defaultFamilyName()->getCString(), "%s/getFamilyName() not found",
                         kHostClass);
        return defaultFamilyName();
    }
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    JniLocalRef textRef(info.env, text);
    if (JniHelper::clearPendingException(info.env, defaultFamilyName()->getCString(), "getFamilyName") || !text) {
        return defaultFamilyName();
    }
    std::string name = JniHelper::jstringToString(info.env, text);
    if (!isSafePathComponent(name)) {
        engine::logPrint(engine::kLogError, defaultFamilyName()->getCString(),
                         "family name from the host refused (%zu bytes); using the default", name.size());
        return defaultFamilyName();
    }
    familyName = new String(std::move(name));
    return familyName;
}

const char* BrAppUtils::getLogTag() { return getFamilyName()->getCString(); }

bool BrAppUtils::isDeviceTablet() {
    JniMethodInfo info;
    if (!findMethod(info, "isDeviceTablet", "()Z")) return false;
    const jboolean result = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    if (threw(info.env, "isDeviceTablet")) return false;
    return result == JNI_TRUE;
}

void BrAppUtils::toastMessage(const char* text) {
    if (!text || !*text) return;
    JniMethodInfo info;
    if (!findMethod(info, "toastMessage", "(Ljava/lang/String;)V")) return;
    jstring jtext = JniHelper::newJavaString(info.env, text);
    JniLocalRef textRef(info.env, jtext);
    if (!jtext) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jtext);
    threw(info.env, "toastMessage");
}

String* BrAppUtils::getLocalizedString(const char* key) {
    JniMethodInfo info;
    if (!findMethod(info, "getLocalizedString", "(Ljava/lang/String;)Ljava/lang/String;")) return nullptr;
    jstring jkey = JniHelper::newJavaString(info.env, key ? key : "");
    JniLocalRef keyRef(info.env, jkey);
    if (!jkey) return nullptr;
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID, jkey));
    JniLocalRef textRef(info.env, text);
    if (threw(info.env, "getLocalizedString") || !text) return nullptr;
    return String::create(JniHelper::jstringToString(info.env, text));
}

String* BrAppUtils::getLocalizedString(const char* key, const char* /*comment*/) { return getLocalizedString(key); }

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
    jfieldID fieldY = (pointClass && fieldX) ? env->GetFieldID(pointClass, "y", "I") : nullptr;
    if (!fieldX || !fieldY) {
        env->ExceptionClear();
        logNotFound("getDeviceSize");
        return {};
    }
    const float x = static_cast<float>(env->GetIntField(point, fieldX));
    const float y = static_cast<float>(env->GetIntField(point, fieldY));
    return {std::min(x, y), std::max(x, y)};
}

bool BrAppUtils::isSafePathComponent(const std::string& text) {
    if (text.empty() || text.size() > 64 || text == "." || text == "..") return false;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

String* BrAppUtils::getDataDir(const char* puzzleId) {
    const std::string id = puzzleId ? puzzleId : "";
    if (!isSafePathComponent(id)) {
        engine::logPrint(engine::kLogError, getLogTag(), "getDataDir: puzzle id refused (%zu bytes)", id.size());
        return nullptr;
    }
    const std::string volume = id.size() < 2 ? id : id.substr(0, id.size() - 2);
    const std::string& writable = engine::FileUtils::getInstance().getWritablePath();
    return new String(writable + getFamilyName()->str() + "/puzzles/" + volume + "/" + id);
}

std::int64_t BrAppUtils::getFreeSystemMemory() {
    return static_cast<std::int64_t>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

std::int64_t BrAppUtils::getTotalSystemMemory() {
    return static_cast<std::int64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

engine::Array* BrAppUtils::stringComponentsSeparatedByString(const String* text, const char* separator) {
    return stringComponentsSeparatedByString(text ? text->getCString() : nullptr, separator);
}

engine::Array* BrAppUtils::stringComponentsSeparatedByString(const char* text, const char* separator) {
    engine::Array* pieces = engine::Array::create();
    if (!text) return pieces;
    const std::string remaining(text);
    const std::string sep = separator ? separator : "";
    if (sep.empty()) {
        if (!remaining.empty()) pieces->addObject(String::create(remaining));
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t p; (p = remaining.find(sep, start)) != std::string::npos; start = p + sep.size()) {
        if (p > start) pieces->addObject(String::create(remaining.substr(start, p - start)));
    }
    if (start < remaining.size()) pieces->addObject(String::create(remaining.substr(start)));
    return pieces;
}

String* BrAppUtils::arrayComponentsJoinedByString(const engine::Array* array, const char* separator) {
    std::string joined;
    const std::string sep = separator ? separator : "";
    if (array) {
        bool first = true;
        for (engine::Ref* item : *array) {
            if (!first) joined += sep;
            first = false;
            if (auto* text = dynamic_cast<String*>(item)) {
                joined += text->str();
            } else if (auto* number = dynamic_cast<engine::Integer*>(item)) {
                joined += std::to_string(number->getValue());
            }
        }
    }
    return String::create(joined);
}

namespace {

void runDelayed(engine::FiniteTimeAction* call, float delay, int tag) {
    if (!BrAppUtils::actionsNode) {
        BrAppUtils::actionsNode = new engine::Node();
        BrAppUtils::actionsNode->init();
    }
    engine::Sequence* sequence = engine::Sequence::create({engine::DelayTime::create(delay), call});
    if (tag != 0) sequence->setTag(tag);
    BrAppUtils::actionsNode->runAction(sequence);
    BrAppUtils::actionsNode->getActionManager()->resumeTarget(BrAppUtils::actionsNode);
}

}  // namespace

void BrAppUtils::performSelector(engine::Ref* target, void (engine::Ref::*handler)(), float delay, int tag) {
    if (!target || !handler) return;
    runDelayed(engine::CallFunc::create(target, handler), delay, tag);
}

void BrAppUtils::performSelector(engine::Ref* target, void (engine::Ref::*handler)(engine::Ref*), float delay,
                                 engine::Ref* object, int tag) {
    if (!target || !handler) return;
    runDelayed(engine::CallFuncWithObject::create(target, handler, object), delay, tag);
}

void BrAppUtils::cancelPerformSelector(int tag) {
    if (!actionsNode || tag == 0) return;
    actionsNode->stopActionByTag(tag);
}

void BrAppUtils::resetCachedFamilyName() { engine::releaseAndClear(familyName); }

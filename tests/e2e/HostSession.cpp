#include "tests/e2e/HostSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {
// A shift of 16, 8 or 0 picks red, green or blue: 0xE3E8EE with shift 8 gives 0xE8, 232. The
// result is a signed int so that near() can subtract two channels without unsigned wraparound.
int channel(std::uint32_t value, int shift) {
    return static_cast<int>((value >> shift) & 0xFF);
}
}  // namespace

// The top byte is not compared, so an opaque 0xFFE3E8EE matches 0xE3E8EE. The tolerance is
// inclusive and applies per channel: with 3, a difference of 3 passes and 4 fails.
bool near(std::uint32_t pixel, std::uint32_t rgb, int tolerance) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(channel(pixel, shift) - channel(rgb, shift)) > tolerance) return false;
    }
    return true;
}

std::uint32_t darkened(std::uint32_t rgb, int alpha) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        // Adding 127 before dividing by 255 rounds to the nearest value instead of down. For
        // 0x141619 under alpha 25, green is 22 * 230 = 5060, plus 127 is 5187, which gives 20
        // where plain division would give 19; the whole result is 0x121417. An alpha outside 0 to
        // 255 would spill into neighbouring channels.
        const int value = (channel(rgb, shift) * (255 - alpha) + 127) / 255;
        out |= static_cast<std::uint32_t>(value) << shift;
    }
    return out;
}

size_t Frame::countNear(std::uint32_t rgb, int tolerance) const {
    size_t count = 0;
    for (std::uint32_t pixel : pixels) count += near(pixel, rgb, tolerance) ? 1 : 0;
    return count;
}

double Frame::shareNear(std::uint32_t rgb, int tolerance) const {
    // An empty frame answers 0 instead of dividing by zero, and the cast comes before the division
    // because two integers would give 0 for any share below 1.
    return pixels.empty() ? 0.0 : static_cast<double>(countNear(rgb, tolerance)) / pixels.size();
}

Box Frame::boxNear(std::uint32_t rgb, int tolerance) const {
    // Starts inside out, so the first match sets all four edges through min and max. Matches at
    // (3,5) and (7,2) give left 3, right 7, top 2, bottom 5; the edges are inclusive, so the width
    // is right - left + 1. With no match the inverted values stay, so check the count before using
    // the edges or the centre.
    Box box{width, height, -1, -1, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!near(at(x, y), rgb, tolerance)) continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

bool Frame::writePpm(const std::string& path) const {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (std::uint32_t pixel : pixels) {
        // The casts keep the low eight bits of each shifted value, which drops alpha; PPM wants
        // the bytes in red, green, blue order.
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, out);
    }
    // fclose flushes what is still buffered, so a failure in that last flush also makes the result
    // false.
    return std::fclose(out) == 0;
}

HostSession::HostSession(JNIEnv* env) : env_(env) {
    auto global = [env](const char* name) {
        jclass local = env->FindClass(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // class.
        EXPECT_NE(local, nullptr) << name;
        if (!local) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            // The cast gives both return statements the same type, which the deduced return type
            // of the lambda requires.
            return static_cast<jclass>(nullptr);
        }
        // FindClass returns a local reference, which belongs to the current native frame; the
        // members outlive the constructor and so need global ones.
        auto ref = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        return ref;
    };
    activity_ = global("com/brellinpuzzles/generic/GenPuzzleActivity");
    gameActivity_ = global("com/brellinpuzzles/linkolo/LnkPuzzleActivity");
    rendererClass_ = global("com/brellinpuzzles/generic/GenPuzzleRenderer");
    renderer_ = nullptr;
    if (rendererClass_) {
        jmethodID get =
            env->GetStaticMethodID(rendererClass_, "get", "()Lcom/brellinpuzzles/generic/GenPuzzleRenderer;");
        jobject local = env->CallStaticObjectMethod(rendererClass_, get);
        checkNoException("GenPuzzleRenderer.get");
        renderer_ = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
    }
}

// Clearing matters as much as reporting: with an exception pending, most JNI calls are not
// allowed. The failure is not fatal, so the calling method carries on with whatever value the call
// returned.
void HostSession::checkNoException(const char* what) {
    if (!env_->ExceptionCheck()) return;
    env_->ExceptionDescribe();
    env_->ExceptionClear();
    ADD_FAILURE() << "Java exception from " << what;
}

// The caller owns the returned local reference and deletes it after the call that uses it.
jstring HostSession::text(const std::string& value) {
    return env_->NewStringUTF(value.c_str());
}

// ---- Places and catalogue -------------------------------------------------

bool HostSession::setWritableDirectory(const std::string& path) {
    jstring jpath = text(path);
    const bool ok = rendererBool("setWritableDirectory", "(Ljava/lang/String;)Z", jpath);
    env_->DeleteLocalRef(jpath);
    return ok;
}

bool HostSession::setAssetsDirectory(const std::string& path) {
    jstring jpath = text(path);
    const bool ok = rendererBool("setAssetsDirectory", "(Ljava/lang/String;)Z", jpath);
    env_->DeleteLocalRef(jpath);
    return ok;
}

int HostSession::installCatalog(const std::string& volumes, const std::string& writable) {
    jmethodID method = env_->GetStaticMethodID(activity(), "installCatalog", "(Ljava/lang/String;Ljava/lang/String;)I");
    jstring a = text(volumes);
    jstring b = text(writable);
    const jint count = env_->CallStaticIntMethod(activity(), method, a, b);
    checkNoException("installCatalog");
    env_->DeleteLocalRef(a);
    env_->DeleteLocalRef(b);
    return count;
}

bool HostSession::openPuzzle(const std::string& volumeId, int index) {
    jmethodID method = env_->GetStaticMethodID(activity(), "openPuzzle", "(Ljava/lang/String;I)Z");
    jstring volume = text(volumeId);
    const jboolean ok = env_->CallStaticBooleanMethod(activity(), method, volume, index);
    checkNoException("openPuzzle");
    env_->DeleteLocalRef(volume);
    return ok != JNI_FALSE;
}

void HostSession::setPuzzleParams(const char* puzzleId, const char* volumeId, int index, int volumeSize) {
    jmethodID method =
        env_->GetStaticMethodID(activity(), "setPuzzleParams", "(Ljava/lang/String;Ljava/lang/String;II)V");
    // text() takes a std::string, which must not be built from a null pointer, so null is passed
    // on separately. An empty text still becomes an empty Java string, not a Java null.
    jstring id = puzzleId ? text(puzzleId) : nullptr;
    jstring volume = volumeId ? text(volumeId) : nullptr;
    env_->CallStaticVoidMethod(activity(), method, id, volume, index, volumeSize);
    checkNoException("setPuzzleParams");
    if (id) env_->DeleteLocalRef(id);
    if (volume) env_->DeleteLocalRef(volume);
}

// ---- Commands -----------------------------------------------------------------

void HostSession::command(const char* name) {
    jmethodID method = env_->GetStaticMethodID(activity(), name, "()V");
    // ASSERT leaves only this method; the test body that called it continues with the failure
    // recorded.
    ASSERT_NE(method, nullptr) << name;
    env_->CallStaticVoidMethod(activity(), method);
    checkNoException(name);
}

bool HostSession::ask(const char* name) {
    jmethodID method = env_->GetStaticMethodID(activity(), name, "()Z");
    EXPECT_NE(method, nullptr) << name;
    if (!method) return false;
    const jboolean answer = env_->CallStaticBooleanMethod(activity(), method);
    checkNoException(name);
    return answer != JNI_FALSE;
}

int HostSession::askInt(const char* name) {
    jmethodID method = env_->GetStaticMethodID(activity(), name, "()I");
    EXPECT_NE(method, nullptr) << name;
    // The 0 returned for an unknown method can also be a real answer; only the recorded failure
    // tells them apart.
    if (!method) return 0;
    const jint answer = env_->CallStaticIntMethod(activity(), method);
    checkNoException(name);
    return answer;
}

long long HostSession::playTime() {
    jmethodID method = env_->GetStaticMethodID(activity(), "getPlayTime", "()J");
    const jlong answer = env_->CallStaticLongMethod(activity(), method);
    checkNoException("getPlayTime");
    return answer;
}

void HostSession::setBottomInset(int inset) {
    jmethodID method = env_->GetStaticMethodID(activity(), "setBottomInset", "(I)V");
    env_->CallStaticVoidMethod(activity(), method, inset);
    checkNoException("setBottomInset");
}

void HostSession::showAssistant(bool flag) {
    jmethodID method = env_->GetStaticMethodID(activity(), "showAssistant", "(Z)V");
    env_->CallStaticVoidMethod(activity(), method, flag ? JNI_TRUE : JNI_FALSE);
    checkNoException("showAssistant");
}

void HostSession::showActiveDot() {
    // Looked up on the game's own activity class, unlike the other commands.
    jmethodID method = env_->GetStaticMethodID(gameActivity_, "showActiveDot", "()V");
    env_->CallStaticVoidMethod(gameActivity_, method);
    checkNoException("showActiveDot");
}

void HostSession::setDarkMode(bool dark) {
    jmethodID method = env_->GetStaticMethodID(activity(), "setDarkMode", "(Z)V");
    env_->CallStaticVoidMethod(activity(), method, dark ? JNI_TRUE : JNI_FALSE);
    checkNoException("setDarkMode");
}

void HostSession::setRotation(int quarterTurns) {
    jmethodID method = env_->GetStaticMethodID(activity(), "setRotation", "(I)V");
    env_->CallStaticVoidMethod(activity(), method, quarterTurns);
    checkNoException("setRotation");
}

std::vector<std::string> HostSession::takeReports() {
    std::vector<std::string> out;
    jmethodID method = env_->GetStaticMethodID(activity(), "takeReports", "()Ljava/util/List;");
    jobject list = env_->CallStaticObjectMethod(activity(), method);
    checkNoException("takeReports");
    if (!list) return out;
    jclass listClass = env_->FindClass("java/util/List");
    jmethodID size = env_->GetMethodID(listClass, "size", "()I");
    jmethodID get = env_->GetMethodID(listClass, "get", "(I)Ljava/lang/Object;");
    const jint count = env_->CallIntMethod(list, size);
    checkNoException("List.size");
    for (jint i = 0; i < count; ++i) {
        auto item = static_cast<jstring>(env_->CallObjectMethod(list, get, i));
        checkNoException("List.get");
        const char* chars = env_->GetStringUTFChars(item, nullptr);
        out.emplace_back(chars ? chars : "");
        if (chars) env_->ReleaseStringUTFChars(item, chars);
        // Freed on every pass so that a long list does not fill the local reference table. The
        // text was already copied into the vector and its character buffer released.
        env_->DeleteLocalRef(item);
    }
    env_->DeleteLocalRef(listClass);
    env_->DeleteLocalRef(list);
    return out;
}

std::vector<int> HostSession::takeKinds() {
    std::vector<int> kinds;
    for (const std::string& report : takeReports()) {
        // "changed 5" starts with the eight-character prefix, so the number is read from offset 8
        // and gives 5. Other reports, such as "next", are taken from the host too and dropped
        // here; use takeReports when they matter.
        if (report.rfind("changed ", 0) == 0) kinds.push_back(std::atoi(report.c_str() + 8));
    }
    return kinds;
}

// ---- Renderer -------------------------------------------------------------------

void HostSession::rendererVoid(const char* name, const char* signature, ...) {
    jmethodID method = env_->GetMethodID(rendererClass_, name, signature);
    ASSERT_NE(method, nullptr) << name;
    // Nothing checks the variable arguments against the signature, so their number, order and
    // types must match it exactly.
    va_list args;
    va_start(args, signature);
    env_->CallVoidMethodV(renderer(), method, args);
    va_end(args);
    checkNoException(name);
}

bool HostSession::rendererBool(const char* name, const char* signature, ...) {
    jmethodID method = env_->GetMethodID(rendererClass_, name, signature);
    EXPECT_NE(method, nullptr) << name;
    if (!method) return false;
    va_list args;
    va_start(args, signature);
    const jboolean answer = env_->CallBooleanMethodV(renderer(), method, args);
    va_end(args);
    checkNoException(name);
    return answer != JNI_FALSE;
}

bool HostSession::surfaceCreated(int width, int height) {
    return rendererBool("surfaceCreated", "(II)Z", width, height);
}

void HostSession::surfaceChanged(int width, int height) {
    rendererVoid("surfaceChanged", "(II)V", width, height);
}

void HostSession::surfaceLostAndRecreated() {
    rendererVoid("surfaceLostAndRecreated", "()V");
}

void HostSession::frames(int count) {
    rendererVoid("frames", "(I)V", count);
}

Frame HostSession::readFrame() {
    Frame frame;
    jmethodID read = env_->GetMethodID(rendererClass_, "readFrame", "()[I");
    jmethodID width = env_->GetMethodID(rendererClass_, "getWidth", "()I");
    jmethodID height = env_->GetMethodID(rendererClass_, "getHeight", "()I");
    auto pixels = static_cast<jintArray>(env_->CallObjectMethod(renderer(), read));
    checkNoException("readFrame");
    // Without pixels the frame stays 0 by 0, and empty() tells the caller.
    if (!pixels) return frame;
    frame.width = env_->CallIntMethod(renderer(), width);
    checkNoException("getWidth");
    frame.height = env_->CallIntMethod(renderer(), height);
    checkNoException("getHeight");
    const jsize count = env_->GetArrayLength(pixels);
    // Frame::at computes y * width + x, so a size that disagrees with the pixel count would read
    // the wrong pixels or run past the end.
    EXPECT_EQ(count, frame.width * frame.height);
    frame.pixels.resize(static_cast<size_t>(count));
    // Java ints are signed 32-bit values, the same width as the frame's pixels, so the bits are
    // copied unchanged. The vector must already have its full size.
    env_->GetIntArrayRegion(pixels, 0, count, reinterpret_cast<jint*>(frame.pixels.data()));
    env_->DeleteLocalRef(pixels);
    return frame;
}

Frame HostSession::readFrameRect(int x, int y, int width, int height) {
    Frame frame;
    jmethodID read = env_->GetMethodID(rendererClass_, "readFrameRect", "(IIII)[I");
    auto pixels = static_cast<jintArray>(env_->CallObjectMethod(renderer(), read, x, y, width, height));
    checkNoException("readFrameRect");
    if (!pixels) return frame;
    const jsize count = env_->GetArrayLength(pixels);
    EXPECT_EQ(count, static_cast<jsize>(width) * height);
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(count));
    env_->GetIntArrayRegion(pixels, 0, count, reinterpret_cast<jint*>(frame.pixels.data()));
    env_->DeleteLocalRef(pixels);
    return frame;
}

void HostSession::touchBegan(int id, float x, float y) {
    // A float passed through variable arguments arrives as a double, and JNI expects exactly that
    // for an F in the signature; the casts spell it out.
    rendererVoid("touchBegan", "(IFF)V", id, static_cast<double>(x), static_cast<double>(y));
}

void HostSession::touchMoved(int id, float x, float y) {
    rendererVoid("touchMoved", "(IFF)V", id, static_cast<double>(x), static_cast<double>(y));
}

void HostSession::touchEnded(int id, float x, float y) {
    rendererVoid("touchEnded", "(IFF)V", id, static_cast<double>(x), static_cast<double>(y));
}

void HostSession::touchCancelled(int id, float x, float y) {
    rendererVoid("touchCancelled", "(IFF)V", id, static_cast<double>(x), static_cast<double>(y));
}

void HostSession::enterBackground() {
    rendererVoid("enterBackground", "()V");
}

void HostSession::enterForeground() {
    rendererVoid("enterForeground", "()V");
}

}  // namespace e2e

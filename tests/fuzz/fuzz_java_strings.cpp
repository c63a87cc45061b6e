// The string converters of the Java call facility (JniHelper::newJavaString,
// JniHelper::jstringToString and the UTF-8 / UTF-16 helpers behind them),
// through a stand-in JNI environment. The first byte picks the direction:
// even, the rest is text from the core (UTF-8, modified UTF-8 or any bytes)
// made into a Java string; odd, the rest is the UTF-16 units of a Java string
// (little-endian pairs, lone surrogates included) read back into the core.
//
// Checked: what reaches the core is always strict UTF-8 and what reaches
// Java never holds a lone surrogate; strict UTF-8 comes back byte for byte;
// a Java string without lone surrogates comes back unit for unit, also when
// written in modified UTF-8 (NUL as C0 80, characters beyond the BMP as two
// encoded surrogates); embedded NULs are neither lost nor added.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/JniHelper.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/FakeJni.h"

using engine::JniHelper;

namespace {

[[noreturn]] void fail(const char* what, const std::string& bytes) {
    std::fprintf(stderr, "%s:", what);
    for (unsigned char c : bytes) std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

bool isHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool hasLoneSurrogate(const std::u16string& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHigh(units[i]) && i + 1 < units.size() && isLow(units[i + 1])) {
            ++i;
        } else if (isHigh(units[i]) || isLow(units[i])) {
            return true;
        }
    }
    return false;
}

std::u16string withoutLoneSurrogates(std::u16string units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHigh(units[i]) && i + 1 < units.size() && isLow(units[i + 1])) {
            ++i;
        } else if (isHigh(units[i]) || isLow(units[i])) {
            units[i] = 0xFFFD;
        }
    }
    return units;
}

// Standard UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool isStrictUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        int extra;
        char32_t code;
        if (lead < 0x80) {
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07;
        } else {
            return false;
        }
        if (end - p < extra) return false;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false;
            code = (code << 6) | (*p & 0x3F);
        }
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
    }
    return true;
}

// Modified UTF-8 as Java writes it: every unit on its own, NUL as C0 80.
std::string modifiedUtf8(const std::u16string& units) {
    std::string out;
    for (const char16_t unit : units) {
        if (unit != 0 && unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

std::size_t count(const std::u16string& units, char16_t unit) {
    std::size_t n = 0;
    for (const char16_t u : units) n += u == unit;
    return n;
}

std::size_t nulsIn(const std::string& bytes) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            ++n;
        } else if (static_cast<unsigned char>(bytes[i]) == 0xC0 && i + 1 < bytes.size() &&
                   static_cast<unsigned char>(bytes[i + 1]) == 0x80) {
            ++n;
            ++i;
        }
    }
    return n;
}

std::string asBytes(const std::u16string& units) {
    std::string bytes;
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

void coreToJava(testing_support::FakeJni& jni, const std::string& text) {
    const std::u16string units = engine::utf8ToUtf16(text);
    if (hasLoneSurrogate(units)) fail("lone surrogate sent to Java", text);
    if (count(units, 0) != nulsIn(text)) fail("embedded NULs lost or added", text);
    const std::string back = engine::utf16ToUtf8(units);
    if (!isStrictUtf8(back)) fail("converted back to invalid UTF-8", text);
    if (engine::utf8ToUtf16(back) != units) fail("second conversion differs", text);
    if (isStrictUtf8(text) && back != text) fail("strict UTF-8 did not come back byte for byte", text);

    jstring java = JniHelper::newJavaString(jni.env(), text);
    const std::u16string* made = jni.stringOf(java);
    if (!made || *made != units) fail("the Java string holds other units", text);
    if (JniHelper::jstringToString(jni.env(), java) != back) fail("reading the Java string back differs", text);
}

void javaToCore(testing_support::FakeJni& jni, const std::u16string& units) {
    const std::string text = JniHelper::jstringToString(jni.env(), jni.javaString(units));
    const std::string bytes = asBytes(units);
    if (!isStrictUtf8(text)) fail("invalid UTF-8 from a Java string", bytes);
    const std::u16string clean = withoutLoneSurrogates(units);
    if (engine::utf8ToUtf16(text) != clean) fail("a Java string did not come back unit for unit", bytes);
    if (engine::utf8ToUtf16(modifiedUtf8(clean)) != clean) fail("modified UTF-8 not read as Java wrote it", bytes);
    // Written as modified UTF-8, a lone surrogate becomes U+FFFD, as it does when read.
    if (engine::utf8ToUtf16(modifiedUtf8(units)) != clean) fail("an encoded lone surrogate was kept", bytes);
    jstring again = JniHelper::newJavaString(jni.env(), text);
    if (!jni.stringOf(again) || *jni.stringOf(again) != clean) fail("the core sent other units back", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    testing_support::FakeJni jni;
    if (data[0] % 2 == 0) {
        coreToJava(jni, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } else {
        std::u16string units;
        for (std::size_t i = 1; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
        javaToCore(jni, units);
    }
    return 0;
}

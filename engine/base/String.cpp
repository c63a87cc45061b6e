/*
 * Text objects and their conversions to numbers. The factories leave the first reference to the
 * release pool. The conversions read a leading value and ignore what follows it: integers go
 * through parseLeadingInt, the floating types through strtod, which uses the decimal point of the
 * current C locale.
 */
#include "engine/base/String.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/base/StringFormat.h"

namespace engine {

String::String(std::string text) : text_(std::move(text)) {}

String* String::create(const std::string& text) {
    return autoreleased(new String(text));
}

String* String::create(const char* text) {
    return autoreleased(new String(text ? text : ""));
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatString(format, args);
    va_end(args);
    return autoreleased(new String(std::move(text)));
}

int parseLeadingInt(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = (*text++ == '-');
    long long value = 0;
    // Negative numbers reach one further, 2147483648 against 2147483647. The negation is done in
    // long long because -INT_MIN does not fit an int.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Checking after each digit keeps value far below overflow. 99999999999 is clamped at its
        // tenth digit, and again at the next.
        if (value > limit) {
            value = limit;
            // Skip the remaining digits; the result is clamped.
        }
    }
    return negative ? static_cast<int>(-value) : static_cast<int>(value);
}

int String::intValue() const {
    return parseLeadingInt(text_.c_str());
}

float String::floatValue() const {
    return static_cast<float>(std::strtod(text_.c_str(), nullptr));
}

double String::doubleValue() const {
    return std::strtod(text_.c_str(), nullptr);
}

bool String::boolValue() const {
    const char* p = text_.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // One character decides: "10" and "yes" are true, "01" and "-1" are false.
    return (*p >= '1' && *p <= '9') || *p == 't' || *p == 'T' || *p == 'y' || *p == 'Y';
}

int String::compare(const char* text) const {
    return std::strcmp(text_.c_str(), text ? text : "");
}

bool String::isEqual(const Ref* other) const {
    if (other == this) return true;
    const auto* string = dynamic_cast<const String*>(other);
    return string && string->text_ == text_;
}

}  // namespace engine

#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

// Immutable-by-convention text object (UTF-8).
class String : public Ref {
public:
    explicit String(std::string text = std::string());

    static String* create(const std::string& text);
    static String* create(const char* text);
    // printf-style; the format must be a literal or otherwise trusted text.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* getCString() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    // Value of the leading decimal number (after blanks, with an optional
    // sign); 0 when there is none. Out-of-range values clamp to the int range.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // True for a leading "1"-"9", "t", "T", "y" or "Y".
    bool boolValue() const;

    // strcmp-style comparison with text (a null text compares as "").
    int compare(const char* text) const;
    bool isEqual(const Ref* other) const;
    bool isEqual(const char* text) const { return compare(text) == 0; }

    void setString(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

// Leading-number conversion shared by String and the file readers:
// blanks, an optional sign, then digits; clamps instead of overflowing.
int parseLeadingInt(const char* text);

}  // namespace engine

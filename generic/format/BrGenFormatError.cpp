#include "generic/format/BrGenFormatError.h"

engine::String* BrGenFormatError::missing(const char* source, const char* item, const char* operation) {
    return engine::String::createWithFormat("%s::%s: %s empty", source ? source : "", operation ? operation : "",
                                            item ? item : "");
}

void BrGenFormatError::setMissing(engine::String** error, const char* source, const char* item, const char* operation) {
    if (error) *error = missing(source, item, operation);
}

/*
 * Builds the shared table of difficulty names on first use.
 */
#include "generic/format/BrGenFormatDifficulty.h"

#include "engine/base/String.h"

engine::Array* BrGenFormatDifficulty::getNames() {
    static engine::Array* names = [] {
        auto* table = new engine::Array();
        for (const char* name :
             {"Not available", "Ultra easy", "Very easy", "Easy", "Medium", "Medium plus", "Hard", "Very hard"}) {
            auto* text = new engine::String(name);
            table->addObject(text);
            // The array is left holding the name.
            text->release();
        }
        return table;
    }();
    // Callers share this array, so a change to it shows everywhere.
    return names;
}

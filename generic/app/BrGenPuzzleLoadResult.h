#pragma once

#include <string>

// How opening a puzzle went, as one value: a status and the text of the
// problem, the way the XML library reports a parse. A problem with the
// definition outweighs one with the save (nothing is written either way);
// within each, the first problem found is the one kept.
enum class BrGenPuzzleLoadStatus {
    notLoaded,          // nothing was opened yet
    loaded,             // definition read; the save was used
    loadedWithoutSave,  // definition read; there was no save file: a fresh board
    saveRejected,       // the save format refused the save; what it read is used
    saveUnreadable,     // a save file is there but reading it failed
    saveMalformed,      // the save file is not well-formed XML
    saveMismatched,     // the save belongs to another definition (serial)
    definitionMissing,
    definitionUnreadable,
    definitionMalformed,  // not well-formed XML
    definitionRejected,   // refused by the puzzle format
    noFactory,            // no factory, or it made no format objects or board
};

class BrGenPuzzleLoadResult {
public:
    BrGenPuzzleLoadResult() = default;
    BrGenPuzzleLoadResult(BrGenPuzzleLoadStatus status, std::string message)
        : status_(status), message_(std::move(message)) {}

    BrGenPuzzleLoadStatus getStatus() const { return status_; }
    // The problem as it was logged; "" when there was none.
    const std::string& getMessage() const { return message_; }
    // The status's name, for log lines and test output.
    const char* description() const;

    // The definition was read and accepted: the puzzle may be played and
    // its files may be written.
    bool getIsDefinitionLoaded() const;
    explicit operator bool() const { return getIsDefinitionLoaded(); }
    // A save file was there but its content was not used (unreadable, not
    // well-formed, another definition's). A rejected save is still used.
    bool getIsSaveDiscarded() const;
    // A save file was there and could not be read or parsed: the file on
    // disk may be worth more than an empty board, so it is kept.
    bool getIsSaveUnreadable() const;

    // Records a problem unless a weightier one is already recorded.
    void report(BrGenPuzzleLoadStatus status, std::string message);

private:
    BrGenPuzzleLoadStatus status_ = BrGenPuzzleLoadStatus::notLoaded;
    std::string message_;
};

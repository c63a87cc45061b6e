#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "generic/app/BrGenPlayClock.h"
#include "generic/app/BrGenPuzzleLoadResult.h"
#include "generic/model/BrGenModelPuzzleContext.h"

class BrGenFormatData;
class BrGenFormatHeader;
class BrGenFormatPuzzle;
class BrGenFormatSave;
class BrGenModelBoard;
class BrGenPuzzleParams;
class BrGenViewStateSource;

// An open puzzle: its definition ("caf.xml") and save ("save.xml")
// documents, the format objects and the model board made through the shared
// factory, the puzzle's identity and its play time. It owns the player's
// files: when the application or the puzzle closes it writes "save.xml",
// then the history's "queue.xml", then the view state "gui.xml", in that
// order and only when its one gate (getMayWriteFiles) allows.
//
// The main puzzle is the one the frame opened with loadPuzzle; another one
// may be opened beside it (new, then injectParams) and keeps to its own
// directory. Its board gets the puzzle as its BrGenModelPuzzleContext.
class BrGenPuzzle : public engine::Ref, public BrGenModelPuzzleContext {
public:
    BrGenPuzzle();
    ~BrGenPuzzle() override;

    // The main puzzle, or null before the first loadPuzzle.
    static BrGenPuzzle* mainPuzzle();
    // Replaces the main puzzle by a new one loaded from params and returns it.
    // The old one stops observing at once and never writes again.
    static BrGenPuzzle* loadPuzzle(BrGenPuzzleParams* params);
    // Drops the main puzzle's reference (shutdown and tests).
    static void releaseMainPuzzle();

    virtual BrGenFormatPuzzle* getPuzzleType() const { return puzzleFormat_; }
    virtual BrGenFormatSave* getSaveType() const { return saveFormat_; }
    virtual BrGenModelBoard* getBoard() const { return board_; }
    virtual bool getIsSolved() const { return solved_; }
    virtual bool getIsNeedSave() const { return needSave_; }
    virtual pugi::xml_document* getPuzzleCaf() { return &puzzleCaf_; }
    virtual pugi::xml_document* getPuzzleSave() { return &puzzleSave_; }
    virtual engine::String* getCafID() const { return cafId_; }
    virtual engine::String* getFamily() const { return family_; }
    virtual engine::String* getVariant() const { return variant_; }
    virtual engine::String* getModel() const { return model_; }
    virtual engine::String* getSerialNumber() const { return serialNumber_; }
    virtual engine::String* getVolumeId() const { return volumeId_; }
    virtual int getVolumeSize() const { return volumeSize_; }
    virtual int getPuzzleIndex() const { return puzzleIndex_; }
    virtual bool getPlayTimePaused() const { return playTimePaused_; }
    // Stops or restarts the clock; posts NOTIFY_PAUSE_CHANGED when the flag changes.
    virtual void setPlayTimePaused(bool paused);
    // What the clock does now, derived from the pause flag, the solved state
    // and the board's cleared state (BrGenPlayClock::stateFor).
    BrGenPlayClock::State getClockState() const { return clock_.getState(); }

    // Reads both files, drops a save of another serial, makes the formats and
    // the board through the shared factory and starts observing.
    void injectParams(BrGenPuzzleParams* params);
    // Observer of the model's cell, hint, cleared and solved notifications.
    void onPuzzleChanged(engine::Ref* object);
    // Observer of the closing notifications: writePlayerFiles.
    void onPuzzleClosed(engine::Ref* object);
    // When the gate allows: "save.xml", then "queue.xml" when the history
    // changed (not after a failed save: a history must never be ahead of
    // its save), then "gui.xml" from the view-state source. True when every
    // file is up to date; each failure is logged and retried next time.
    bool writePlayerFiles();
    // Rebuilds the save document from the board; the puzzle keeps it.
    pugi::xml_document* getSavedPuzzle();
    // Whole seconds; never negative.
    std::int64_t getPlayTime() const override;
    // Family, variant and serial number joined; "" when one is over 100 bytes.
    // New string, deferred release.
    engine::String* getPuzzleId() const;
    // The definition's header and data; null only without a puzzle format.
    BrGenFormatHeader* getHeader() const override;
    BrGenFormatData* getData() const;

    // How loading went: one status with the text of the problem. The
    // definition counts as loaded when it was read and accepted; otherwise
    // none of the player's files ("save.xml", "queue.xml", "gui.xml") may be
    // written.
    const BrGenPuzzleLoadResult& getLoadResult() const { return loadResult_; }
    bool getIsDefinitionLoaded() const { return loadResult_.getIsDefinitionLoaded(); }
    // A save file was there at opening but was not used: not readable, not
    // well-formed, or made for another definition (serial mismatch).
    bool getIsSaveDiscarded() const { return loadResult_.getIsSaveDiscarded(); }
    // Closing now would leave "save.xml" as it is: it was there but could not
    // be used (not readable, not well-formed, rejected by the save format, or
    // of another serial) and the player has changed nothing since. The files
    // kept beside it (the history) follow it. Once the player changes
    // something, the old file is first kept as "save.xml.bak" (an earlier
    // backup stays as it is), and so is its "queue.xml"; a damaged
    // "queue.xml" or "gui.xml" is kept the same way.
    bool getIsSaveFileProtected() const { return protectSaveFile_ && !changedSinceOpen_; }
    // One of the player's files was there at opening but reading it failed
    // (an error other than "no such file": EIO, EACCES, ...). The board plays,
    // but this puzzle writes none of the player's files; the reason says
    // which file and why ("" when not read-only), for the host to show.
    bool getIsReadOnly() const { return !readOnlyReason_.empty(); }
    const std::string& getReadOnlyReason() const { return readOnlyReason_; }
    // Directory of the open "caf.xml" with its trailing '/', where the
    // player's files live; "" when the params named no definition path.
    // Worked out once, when the puzzle is loaded.
    std::string getDataDirectory() const override { return dataDirectory_; }
    // The board was opened from a save of this definition (its history
    // file goes with it).
    bool getIsSaveUsed() const override;

    // The one gate for the player's files: true when this puzzle may write
    // "save.xml", "queue.xml" and "gui.xml" now: its definition was loaded,
    // it is not read-only (getIsReadOnly), its data directory is known and safe, it has a save path, it was not
    // replaced as the main puzzle, no main puzzle other than it uses that
    // directory, and its save is not kept as it is (getIsSaveFileProtected).
    bool getMayWriteFiles() const { return whyFilesAreNotWritten().empty(); }
    // The view whose state is written as "gui.xml" after the save on closing;
    // not retained (null clears it).
    void setViewStateSource(BrGenViewStateSource* source) { viewStateSource_ = source; }
    BrGenViewStateSource* getViewStateSource() const { return viewStateSource_; }
    // Writes "gui.xml" alone from the view-state source, behind the gate (a view reset outside closing).
    bool writeViewState() { return getMayWriteFiles() && writeViewStateFile(); }

    // The domain part of the save's "xmlns:ssavn" namespace.
    static const char* const kSaveNamespaceDomain;
    // "gui.xml", in the data directory.
    static const char* const kViewStateFileName;
    // ".bak": what a file that could not be used is kept as before it is replaced.
    static const char* const kBackupSuffix;

private:
    bool buildSaveDocument();
    // "" when the gate is open, else why it is closed (for the log).
    std::string whyFilesAreNotWritten() const;
    bool writeSaveFile();
    bool writeHistoryFile();
    bool writeViewStateFile();
    void becomeReadOnly(const std::string& reason);
    // Opening: whether "gui.xml" is readable and well-formed.
    void probeViewStateFile();
    // Opening, after the board's init: a history read error makes the puzzle
    // read-only, a damaged file is protected, and a history that does not
    // belong to the save is dropped.
    void checkHistoryFile();
    // The stamp of the save as read (see loadedSaveStamp_).
    const std::string& loadedSaveStamp();
    // Copies `path` to path + ".bak" unless a backup is there; false (and
    // `path` must not be replaced) when the copy could not be made.
    bool keepBackup(const std::string& path);
    // Logs a load problem (a message of "" logs nothing) and records it.
    void report(BrGenPuzzleLoadStatus status, int priority, const std::string& message);
    // The one place the clock is told its facts.
    void updateClock();
    void resetState();

    BrGenFormatPuzzle* puzzleFormat_ = nullptr;
    BrGenFormatSave* saveFormat_ = nullptr;
    BrGenModelBoard* board_ = nullptr;
    bool solved_ = false;
    bool needSave_ = false;
    // The files' text, which the documents below were parsed in place from
    // and point into: kept as long as they are.
    std::string cafText_;
    std::string saveText_;
    pugi::xml_document puzzleCaf_;
    pugi::xml_document puzzleSave_;
    engine::String* cafId_ = nullptr;
    engine::String* family_ = nullptr;
    engine::String* variant_ = nullptr;
    engine::String* model_ = nullptr;
    engine::String* serialNumber_ = nullptr;
    engine::String* volumeId_ = nullptr;
    int volumeSize_ = 0;
    int puzzleIndex_ = -1;
    bool playTimePaused_ = false;
    BrGenPlayClock clock_;
    engine::String* savePath_ = nullptr;
    std::string dataDirectory_;

    BrGenPuzzleLoadResult loadResult_;
    // Replaced as the main puzzle: it never writes again.
    bool retired_ = false;
    // Files there at opening that could not be used: kept as they are until
    // the player changes something, then backed up before they are replaced.
    bool protectSaveFile_ = false;
    bool protectHistoryFile_ = false;
    bool protectViewStateFile_ = false;
    std::string readOnlyReason_;
    // The stamp of the save's board state as read; "" when no save was used.
    // Worked out on first use (loadedSaveStamp), while puzzleSave_ still
    // holds the save as read.
    std::string loadedSaveStamp_;
    bool saveStampPending_ = false;
    // A damaged history file was seen and protected (once: after its backup
    // it may be replaced).
    bool historyDamageSeen_ = false;
    // The player changed something since the puzzle was opened.
    bool changedSinceOpen_ = false;
    BrGenViewStateSource* viewStateSource_ = nullptr;
};

#include "generic/app/BrGenPuzzle.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "generic/app/BrAppUtils.h"
#include "generic/app/BrGenHistoryCheck.h"
#include "generic/app/BrGenModelUpdateNotification.h"
#include "generic/app/BrGenNotifications.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/app/BrGenPuzzleParams.h"
#include "generic/app/BrGenViewStateSource.h"
#include "generic/format/BrGenFormatPuzzle.h"
#include "generic/format/BrGenFormatSave.h"
#include "generic/model/BrGenModelBoard.h"
#include "generic/model/BrGenModelHistory.h"

const char* const BrGenPuzzle::kSaveNamespaceDomain = "www.brellinpuzzles.com";
const char* const BrGenPuzzle::kViewStateFileName = "gui.xml";
const char* const BrGenPuzzle::kBackupSuffix = ".bak";

namespace {

BrGenPuzzle* mainPuzzleInstance = nullptr;

// Longest family, variant or serial number that may go into the puzzle id.
constexpr std::size_t kMaxIdPartLength = 100;

const char* textOf(const engine::String* text) {
    return text ? text->getCString() : "";
}

const char* tag() {
    return BrAppUtils::getLogTag();
}

// Parses text with the default options, in place: the document points
// into `text`, which must outlive it and is no longer the file's text. On
// failure the document is left empty (never half a tree) and `problem`
// holds the library's description.
bool parseDocument(pugi::xml_document& document, std::string& text, std::string& problem) {
    document.reset();
    const pugi::xml_parse_result result = document.load_buffer_inplace(&text[0], text.size());
    if (!result) {
        problem = result.description();
        document.reset();
        return false;
    }
    return true;
}

// A directory the player's files may go to: no part of it is "." or ".."
// and it holds no control character, so it names one place.
bool isSafeDirectory(const std::string& directory) {
    std::size_t start = 0;
    while (start <= directory.size()) {
        std::size_t end = directory.find('/', start);
        if (end == std::string::npos) end = directory.size();
        const std::string part = directory.substr(start, end - start);
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    for (const char c : directory) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// The form buildSaveDocument gives the save of a cleared board.
bool isClearedSave(pugi::xml_node root) {
    const pugi::xml_node data = root.child("data");
    return data && data.first_child() && data.first_child() == data.last_child() &&
           std::strcmp(data.first_child().name(), "empty") == 0;
}

std::string serialise(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "\t");
    return out.str();
}

}  // namespace

BrGenPuzzle::BrGenPuzzle() = default;

BrGenPuzzle::~BrGenPuzzle() {
    if (mainPuzzleInstance == this) mainPuzzleInstance = nullptr;
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    resetState();
}

void BrGenPuzzle::resetState() {
    // A board view may hold the board a little longer: it must not keep a
    // pointer to this puzzle.
    if (board_) board_->setPuzzleContext(nullptr);
    engine::releaseAndClear(board_);
    engine::releaseAndClear(puzzleFormat_);
    engine::releaseAndClear(saveFormat_);
    engine::releaseAndClear(cafId_);
    engine::releaseAndClear(family_);
    engine::releaseAndClear(variant_);
    engine::releaseAndClear(model_);
    engine::releaseAndClear(serialNumber_);
    engine::releaseAndClear(volumeId_);
    engine::releaseAndClear(savePath_);
    dataDirectory_.clear();
    puzzleCaf_.reset();
    puzzleSave_.reset();
    cafText_.clear();
    saveText_.clear();
    solved_ = false;
    needSave_ = false;
    volumeSize_ = 0;
    puzzleIndex_ = -1;
    playTimePaused_ = false;
    // Counting from 0 now, so a load that stops early reads 0, not the epoch.
    clock_.restart(0);
    updateClock();
    loadResult_ = BrGenPuzzleLoadResult();
    protectSaveFile_ = false;
    protectHistoryFile_ = false;
    protectViewStateFile_ = false;
    readOnlyReason_.clear();
    loadedSaveStamp_.clear();
    saveStampPending_ = false;
    historyDamageSeen_ = false;
    changedSinceOpen_ = false;
}

BrGenPuzzle* BrGenPuzzle::mainPuzzle() {
    return mainPuzzleInstance;
}

BrGenPuzzle* BrGenPuzzle::loadPuzzle(BrGenPuzzleParams* params) {
    releaseMainPuzzle();
    mainPuzzleInstance = new BrGenPuzzle();
    mainPuzzleInstance->injectParams(params);
    return mainPuzzleInstance;
}

void BrGenPuzzle::releaseMainPuzzle() {
    BrGenPuzzle* old = mainPuzzleInstance;
    mainPuzzleInstance = nullptr;
    if (!old) return;
    // Someone else may still hold it; it must not write its files any more.
    engine::NotificationCenter::getInstance().removeAllObservers(old);
    old->retired_ = true;
    old->release();
}

void BrGenPuzzle::injectParams(BrGenPuzzleParams* params) {
    auto& center = engine::NotificationCenter::getInstance();
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    center.removeAllObservers(this);
    resetState();

    // The definition.
    engine::String* cafPath = params ? params->getCafPath() : nullptr;
    const std::string cafPathText = textOf(cafPath);
    // The one place the data directory is worked out; the board and its
    // history are handed it.
    dataDirectory_ = engine::FileUtils::directoryOf(cafPathText);
    // A write cut short by a crash leaves its temporary beside the player's
    // files; no write of ours is under way while a puzzle opens.
    if (!dataDirectory_.empty() && isSafeDirectory(dataDirectory_)) files.removeStaleTemporaries(dataDirectory_);
    // A missing or unreadable file goes on as empty text, whose parse then
    // fails like that of any broken definition.
    std::string& cafText = cafText_;
    if (!files.isFileExist(cafPathText)) {
        report(BrGenPuzzleLoadStatus::definitionMissing, engine::kLogError, "File not found " + cafPathText);
    } else if (!files.readFile(cafPathText, cafText)) {
        report(BrGenPuzzleLoadStatus::definitionUnreadable, engine::kLogError,
               "BrGenPuzzle::injectParams -> CAF file " + cafPathText + " could not be read");
        cafText.clear();
    }
    std::string cafProblem;
    if (!parseDocument(puzzleCaf_, cafText, cafProblem)) {
        report(BrGenPuzzleLoadStatus::definitionMalformed, engine::kLogError,
               "BrGenPuzzle::injectParams -> CAF file " + cafPathText + " load error. " + cafProblem);
    }

    // The save.
    engine::assignRetained(savePath_, params ? params->getSavePath() : nullptr);
    if (savePath_ && !savePath_->empty()) {
        // A save that cannot be used is kept on disk until the player
        // changes something (getIsSaveFileProtected): it may be a readable
        // file tomorrow, an empty board is never better. A read error makes
        // the whole session read-only.
        std::string& text = saveText_;
        std::string problem;
        const std::string prefix = "BrGenPuzzle::injectParams -> save file " + savePath_->str() + " load error. ";
        const engine::FileResult read = files.readWholeFile(savePath_->str(), text);
        if (!read && !read.isMissing()) {
            report(BrGenPuzzleLoadStatus::saveUnreadable, engine::kLogWarn, prefix + read.describe());
            becomeReadOnly(savePath_->str() + " could not be read (" + read.describe() + ")");
        } else if (read && !parseDocument(puzzleSave_, text, problem)) {
            report(BrGenPuzzleLoadStatus::saveMalformed, engine::kLogWarn, prefix + problem);
        }
        if (loadResult_.getIsSaveUnreadable()) {
            puzzleSave_.reset();
            protectSaveFile_ = true;
        }
    }
    probeViewStateFile();

    engine::assignRetained(volumeId_, params ? params->getVolumeId() : nullptr);
    volumeSize_ = params ? params->getVolumeSize() : 0;
    puzzleIndex_ = params ? params->getPuzzleIndex() : -1;

    // A save belongs to the definition with the same serial; a missing serial
    // on both sides is the same (empty) serial.
    const pugi::xml_node cafHeader = puzzleCaf_.document_element().child("header");
    if (puzzleSave_.document_element()) {
        const char* cafSerial = cafHeader.child("serialNumber").text().get();
        const char* saveSerial =
            puzzleSave_.document_element().child("header").child("code").attribute("serial").value();
        if (std::strcmp(cafSerial, saveSerial) != 0) {
            report(BrGenPuzzleLoadStatus::saveMismatched, engine::kLogWarn, "Save + Caf mismatch. Removing saved data");
            puzzleSave_.reset();
            protectSaveFile_ = true;
        }
    }

    engine::assignRetained(cafId_, cafPath ? cafPath : engine::String::create("caf.xml"));
    const pugi::xml_node code = cafHeader.child("code");
    engine::assignRetained(family_, engine::String::create(code.attribute("family").value()));
    engine::assignRetained(variant_, engine::String::create(code.attribute("variant").value()));
    engine::assignRetained(model_, engine::String::create(code.attribute("model").value()));
    engine::assignRetained(serialNumber_, engine::String::create(cafHeader.child("serialNumber").text().get()));

    BrGenPuzzleFactory* factory = BrGenPuzzleFactory::getSharedFactory();
    if (!factory) {
        report(BrGenPuzzleLoadStatus::noFactory, engine::kLogError,
               "BrGenPuzzle::injectParams -> no puzzle factory installed");
        return;
    }
    engine::assignRetained(puzzleFormat_, factory->createFormatPuzzle());
    engine::assignRetained(saveFormat_, factory->createFormatSave());
    if (!puzzleFormat_ || !saveFormat_) {
        report(BrGenPuzzleLoadStatus::noFactory, engine::kLogError,
               "BrGenPuzzle::injectParams -> the factory made no format objects");
        return;
    }

    std::int64_t savedTotal = 0;
    engine::String* error = nullptr;
    if (!puzzleFormat_->fromXML(puzzleCaf_.document_element(), &error)) {
        report(BrGenPuzzleLoadStatus::definitionRejected, engine::kLogWarn,
               std::string("Puzzle CAF XML parse failed: ") +
                   (error ? error->getCString() : "definition rejected without details"));
    } else {
        const pugi::xml_node saveRoot = puzzleSave_.document_element();
        if (saveRoot) {
            error = nullptr;
            if (!saveFormat_->fromXML(saveRoot, &error)) {
                report(BrGenPuzzleLoadStatus::saveRejected, engine::kLogWarn,
                       std::string("Puzzle Save XML parse failed: ") +
                           (error ? error->getCString() : "save rejected without details"));
                // The save of a cleared board ("data" holding only "empty")
                // is refused by the save format but is ours as written.
                if (!isClearedSave(saveRoot)) protectSaveFile_ = true;
            }
        }
        savedTotal = std::max<std::int64_t>(0, saveFormat_->getTotal());
    }
    clock_.restart(savedTotal);
    // Recorded before the board's init, which asks whether the save was used.
    report(puzzleSave_.document_element() ? BrGenPuzzleLoadStatus::loaded : BrGenPuzzleLoadStatus::loadedWithoutSave,
           engine::kLogDebug, "");
    if (!loadResult_) {
        engine::logPrint(
            engine::kLogError, tag(),
            "BrGenPuzzle::injectParams -> definition %s not loaded; the player's files will not be written",
            cafPathText.c_str());
    }

    engine::assignRetained(board_, factory->createModelBoard());
    if (!board_) {
        report(BrGenPuzzleLoadStatus::noFactory, engine::kLogError,
               "BrGenPuzzle::injectParams -> the factory made no model board");
        return;
    }
    board_->setPuzzleContext(this);
    board_->init(puzzleFormat_->getData(), saveFormat_);
    // What the save held of the board, to tell at an untouched close
    // whether the board took all of it: worked out when a history is checked
    // against it, else at the first rebuild of the save document.
    saveStampPending_ = getIsSaveUsed();
    checkHistoryFile();

    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_CELL_CHANGED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_HINT_CHANGED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_CLEARED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_SOLVED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleClosed, NOTIFY_SYSTEM_APP_CLOSING);
    center.addObserver(this, &BrGenPuzzle::onPuzzleClosed, NOTIFY_SYSTEM_PUZZLE_CLOSING);

    // A solved puzzle opens with its clock stopped.
    solved_ = board_->getIsSolved();
    updateClock();
    setPlayTimePaused(solved_);
}

void BrGenPuzzle::report(BrGenPuzzleLoadStatus status, int priority, const std::string& message) {
    if (!message.empty()) engine::logPrint(priority, tag(), "%s", message.c_str());
    loadResult_.report(status, message);
}

void BrGenPuzzle::updateClock() {
    clock_.setFacts(playTimePaused_, solved_, board_ && board_->getIsCleared());
}

std::int64_t BrGenPuzzle::getPlayTime() const {
    return clock_.getSeconds();
}

void BrGenPuzzle::setPlayTimePaused(bool paused) {
    if (paused == playTimePaused_) return;
    playTimePaused_ = paused;
    updateClock();
    // Running on a board with progress (judged on the board itself, which may
    // be ahead of the solved state kept here) is worth saving.
    if (board_ && BrGenPlayClock::stateFor(paused, board_->getIsSolved(), board_->getIsCleared()) ==
                      BrGenPlayClock::State::running) {
        needSave_ = true;
    }
    engine::NotificationCenter::getInstance().postNotification(NOTIFY_PAUSE_CHANGED);
}

void BrGenPuzzle::onPuzzleChanged(engine::Ref* object) {
    auto* update = dynamic_cast<BrGenModelUpdateNotification*>(object);
    // Another puzzle open beside this one: its board's changes are not ours.
    engine::Ref* sender = update ? update->getSender() : nullptr;
    if (sender && sender != board_ && dynamic_cast<BrGenModelBoard*>(sender)) return;
    needSave_ = true;
    changedSinceOpen_ = true;
    const engine::String* name = update ? update->getName() : nullptr;
    const bool boardSolved = board_ && board_->getIsSolved();
    if (name && name->isEqual(NOTIFY_CLEARED)) {
        // Restarted: from 0, counting, without a pause notification.
        playTimePaused_ = false;
        solved_ = boardSolved;
        updateClock();
        clock_.restart(0);
    } else if (name && name->isEqual(NOTIFY_SOLVED)) {
        // Filled with its solution on request: 0, and it stays 0.
        playTimePaused_ = true;
        solved_ = boardSolved;
        updateClock();
        clock_.setBanked(0);
    } else if (!solved_ && boardSolved) {
        // The completing move: the clock banks the time at which the player finished.
        playTimePaused_ = true;
        solved_ = true;
        updateClock();
    } else {
        // The first move on an untouched or stopped puzzle shows at least a second.
        if (playTimePaused_ && clock_.getBanked() <= 0) clock_.setBanked(1);
        setPlayTimePaused(false);
        solved_ = boardSolved;
        updateClock();
    }
}

bool BrGenPuzzle::buildSaveDocument() {
    BrGenPuzzleFactory* factory = BrGenPuzzleFactory::getSharedFactory();
    BrGenFormatSave* record = factory ? factory->createFormatSave() : nullptr;
    if (!record || !board_) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::getSavedPuzzle -> no %s to build the save from",
                         board_ ? "save record" : "board");
        return false;
    }
    engine::assignRetained(saveFormat_, record);
    // The board writes the play time it is given by this puzzle.
    board_->update(saveFormat_);
    const bool cleared = board_->getIsCleared();
    if (cleared) saveFormat_->setTotal(0);

    // The stamp of the save as read is only wanted while the player has
    // changed nothing; this is its last chance.
    if (!changedSinceOpen_) loadedSaveStamp();
    saveStampPending_ = false;
    puzzleSave_.reset();
    saveText_.clear();
    saveText_.shrink_to_fit();
    pugi::xml_node root = puzzleSave_.append_child("ssavn:save");
    const std::string ns = std::string(kSaveNamespaceDomain) + "/xsd/puzzle/save";
    root.append_attribute("xmlns:ssavn") = ns.c_str();
    saveFormat_->toXML(root);
    if (cleared) {
        root.remove_child("data");
        root.append_child("data").append_child("empty");
    }
    return true;
}

pugi::xml_document* BrGenPuzzle::getSavedPuzzle() {
    buildSaveDocument();
    return &puzzleSave_;
}

void BrGenPuzzle::onPuzzleClosed(engine::Ref*) {
    writePlayerFiles();
}

bool BrGenPuzzle::writePlayerFiles() {
    const std::string refusal = whyFilesAreNotWritten();
    if (!refusal.empty()) {
        engine::logPrint(engine::kLogWarn, tag(), "BrGenPuzzle::onPuzzleClosed -> %s; save not written (nor %s, %s)",
                         refusal.c_str(), BrGenModelHistory::kFileName, kViewStateFileName);
        return false;
    }
    // A history written after a failed save would be ahead of it.
    if (!writeSaveFile()) return false;
    const bool historyWritten = writeHistoryFile();
    return writeViewStateFile() && historyWritten;
}

bool BrGenPuzzle::writeSaveFile() {
    if (!buildSaveDocument()) return false;
    if (!changedSinceOpen_ && !loadedSaveStamp_.empty() &&
        BrGenHistoryCheck::stampOf(puzzleSave_.document_element()) != loadedSaveStamp_) {
        // The player changed nothing, yet the board would write another
        // state than the file holds: the file held something the board
        // could not take (a damaged but readable save). It stays as it is.
        engine::logPrint(engine::kLogWarn, tag(),
                         "BrGenPuzzle::onPuzzleClosed -> %s holds more than the board could take; left as it is "
                         "until the player changes something",
                         savePath_->getCString());
        protectSaveFile_ = true;
        return true;
    }
    if (protectSaveFile_) {
        // The player changed something (else the gate is closed): the save
        // that could not be used is kept, and its history with it.
        if (!keepBackup(savePath_->str())) return false;
        protectHistoryFile_ = true;
    }
    if (!engine::FileUtils::getInstance().writeFileAtomically(savePath_->str(), serialise(puzzleSave_))) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::onPuzzleClosed -> writing %s failed",
                         savePath_->getCString());
        return false;
    }
    engine::logPrint(engine::kLogDebug, tag(), "BrGenPuzzle -> wrote %s", savePath_->getCString());
    needSave_ = false;
    protectSaveFile_ = false;
    // The history written next belongs to this save.
    if (BrGenModelHistory* history = board_->getHistory()) {
        history->setSaveStamp(BrGenHistoryCheck::stampOf(puzzleSave_.document_element()));
    }
    return true;
}

bool BrGenPuzzle::writeHistoryFile() {
    BrGenModelHistory* history = board_ ? board_->getHistory() : nullptr;
    if (!history || !history->getIsDirty()) return true;
    // A history whose file was read only for its stamp is read now, so that
    // a file found damaged only now is protected as one found at the open.
    history->readPendingEntries();
    if (history->getIsFileDamaged() && !historyDamageSeen_) {
        historyDamageSeen_ = true;
        protectHistoryFile_ = true;
    }
    if (protectHistoryFile_) {
        if (!changedSinceOpen_) return true;  // left as it is, like its save
        if (!keepBackup(history->getFilePath())) return false;
        protectHistoryFile_ = false;
    }
    // The history logs its own failure and stays dirty for the next close.
    if (!history->saveIfDirty()) return false;
    engine::logPrint(engine::kLogDebug, tag(), "BrGenPuzzle -> wrote %s", history->getFilePath().c_str());
    return true;
}

bool BrGenPuzzle::writeViewStateFile() {
    if (!viewStateSource_) return true;
    pugi::xml_document document;
    if (!viewStateSource_->buildViewState(document)) return true;
    const std::string path = dataDirectory_ + kViewStateFileName;
    if (protectViewStateFile_) {
        if (!changedSinceOpen_) return true;
        if (!keepBackup(path)) return false;
        protectViewStateFile_ = false;
    }
    if (!engine::FileUtils::getInstance().writeFileAtomically(path, serialise(document))) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::onPuzzleClosed -> writing %s failed", path.c_str());
        return false;
    }
    engine::logPrint(engine::kLogDebug, tag(), "BrGenPuzzle -> wrote %s", path.c_str());
    return true;
}

engine::String* BrGenPuzzle::getPuzzleId() const {
    const char* parts[] = {textOf(family_), textOf(variant_), textOf(serialNumber_)};
    for (const char* part : parts) {
        if (std::strlen(part) > kMaxIdPartLength) return engine::String::create("");
    }
    return engine::String::createWithFormat("%s%s%s", parts[0], parts[1], parts[2]);
}

BrGenFormatHeader* BrGenPuzzle::getHeader() const {
    return puzzleFormat_ ? puzzleFormat_->getHeader() : nullptr;
}

BrGenFormatData* BrGenPuzzle::getData() const {
    return puzzleFormat_ ? puzzleFormat_->getData() : nullptr;
}

bool BrGenPuzzle::getIsSaveUsed() const {
    return loadResult_ && !getIsSaveDiscarded() && puzzleSave_.document_element();
}

std::string BrGenPuzzle::whyFilesAreNotWritten() const {
    if (!loadResult_) {
        return std::string("definition ") + textOf(cafId_) + " (" + loadResult_.description() + ") was not loaded";
    }
    if (!readOnlyReason_.empty()) return "read-only: " + readOnlyReason_;
    if (dataDirectory_.empty() || !isSafeDirectory(dataDirectory_)) {
        return "no safe data directory in \"" + std::string(textOf(cafId_)) + "\"";
    }
    if (!savePath_ || savePath_->empty()) return "no save path";
    if (retired_) return "another puzzle replaced it";
    if (mainPuzzleInstance && mainPuzzleInstance != this && mainPuzzleInstance->dataDirectory_ == dataDirectory_) {
        return "the main puzzle owns " + dataDirectory_;
    }
    if (getIsSaveFileProtected()) {
        return savePath_->str() + " could not be used and nothing changed; left as it is";
    }
    return std::string();
}

void BrGenPuzzle::becomeReadOnly(const std::string& reason) {
    if (!readOnlyReason_.empty()) return;
    readOnlyReason_ = reason;
    engine::logPrint(engine::kLogError, tag(),
                     "BrGenPuzzle::injectParams -> %s; this puzzle is read-only: nothing is written until it is "
                     "opened again",
                     reason.c_str());
}

void BrGenPuzzle::probeViewStateFile() {
    // The board view reads "gui.xml" itself; opening only looks at whether
    // it is there and sound, to know whether it may be written over.
    if (dataDirectory_.empty()) return;
    const std::string path = dataDirectory_ + kViewStateFileName;
    std::string text;
    const engine::FileResult read = engine::FileUtils::getInstance().readWholeFile(path, text);
    if (!read) {
        if (!read.isMissing()) becomeReadOnly(path + " could not be read (" + read.describe() + ")");
        return;
    }
    pugi::xml_document document;
    std::string problem;
    if (!parseDocument(document, text, problem)) {
        protectViewStateFile_ = true;
        engine::logPrint(engine::kLogWarn, tag(),
                         "BrGenPuzzle::injectParams -> view state %s load error. %s; kept until the player changes "
                         "something",
                         path.c_str(), problem.c_str());
    }
}

void BrGenPuzzle::checkHistoryFile() {
    BrGenModelHistory* history = board_->getHistory();
    if (!history) return;
    const std::string& path = history->getFilePath();
    const engine::FileResult& read = history->getReadResult();
    if (!read && !read.isMissing()) {
        becomeReadOnly(path + " could not be read (" + read.describe() + ")");
        return;
    }
    if (history->getIsFileDamaged()) {
        historyDamageSeen_ = true;
        protectHistoryFile_ = true;
        return;
    }
    if (!history->getIsLoadedFromFile()) return;
    const std::string& stamp = history->getFileSaveStamp();
    const char* why = nullptr;
    if (!stamp.empty()) {
        if (stamp != loadedSaveStamp()) why = "belongs to another save";
    } else if (!BrGenHistoryCheck::agreesWithSave(history, puzzleFormat_->getData(), saveFormat_, *this)) {
        why = "carries no stamp and its lines are not the save's";
    }
    if (why) {
        engine::logPrint(engine::kLogWarn, tag(), "BrGenPuzzle::injectParams -> history %s %s; it starts empty",
                         path.c_str(), why);
        board_->dropHistory();
    }
}

const std::string& BrGenPuzzle::loadedSaveStamp() {
    if (saveStampPending_) {
        saveStampPending_ = false;
        loadedSaveStamp_ = BrGenHistoryCheck::stampOf(puzzleSave_.document_element());
    }
    return loadedSaveStamp_;
}

bool BrGenPuzzle::keepBackup(const std::string& path) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string backup = path + kBackupSuffix;
    // The first backup is the one worth keeping: a later damaged file is
    // not better than it.
    if (files.isFileExist(backup)) {
        engine::logPrint(engine::kLogWarn, tag(), "BrGenPuzzle -> %s is replaced; the earlier backup %s is kept",
                         path.c_str(), backup.c_str());
        return true;
    }
    std::string text;
    const engine::FileResult read = files.readWholeFile(path, text);
    if (!read) {
        if (read.isMissing()) return true;
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle -> cannot keep %s as %s (%s); it is not replaced",
                         path.c_str(), backup.c_str(), read.describe().c_str());
        return false;
    }
    if (!files.writeFileAtomically(backup, text)) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle -> cannot keep %s as %s; it is not replaced",
                         path.c_str(), backup.c_str());
        return false;
    }
    engine::logPrint(engine::kLogWarn, tag(), "BrGenPuzzle -> %s could not be used; kept as %s before it is replaced",
                     path.c_str(), backup.c_str());
    return true;
}

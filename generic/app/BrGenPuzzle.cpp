#include "generic/app/BrGenPuzzle.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "engine/events/NotificationCenter.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "generic/app/BrAppUtils.h"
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

namespace {

BrGenPuzzle* mainPuzzleInstance = nullptr;

// Longest family, variant or serial number that may go into the puzzle id.
constexpr std::size_t kMaxIdPartLength = 100;

std::int64_t now() {
    return engine::Clock::current().nowWholeSeconds();
}

const char* textOf(const engine::String* text) {
    return text ? text->getCString() : "";
}

const char* tag() {
    return BrAppUtils::getLogTag();
}

// Parses text with the default options. On failure the document is left
// empty (never half a tree) and `problem` holds the library's description.
bool parseDocument(pugi::xml_document& document, const std::string& text, std::string& problem) {
    document.reset();
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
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
    solved_ = false;
    needSave_ = false;
    volumeSize_ = 0;
    puzzleIndex_ = -1;
    playTimePaused_ = false;
    accumulatedTime_ = 0;
    clockStart_ = 0;
    definitionLoaded_ = false;
    saveUnreadable_ = false;
    saveMismatched_ = false;
    protectSaveFile_ = false;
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
    clockStart_ = now();  // so the play time reads 0, not the epoch, if loading stops early

    // The definition.
    engine::String* cafPath = params ? params->getCafPath() : nullptr;
    const std::string cafPathText = textOf(cafPath);
    // The one place the data directory is worked out; the board and its
    // history are handed it.
    dataDirectory_ = engine::FileUtils::directoryOf(cafPathText);
    // A missing or unreadable file goes on as empty text, whose parse then
    // fails like that of any broken definition.
    std::string cafText;
    if (!files.isFileExist(cafPathText)) {
        engine::logPrint(engine::kLogError, tag(), "File not found %s", cafPathText.c_str());
    } else if (!files.readFile(cafPathText, cafText)) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::injectParams -> CAF file %s could not be read",
                         cafPathText.c_str());
        cafText.clear();
    }
    std::string cafProblem;
    const bool cafWellFormed = parseDocument(puzzleCaf_, cafText, cafProblem);
    if (!cafWellFormed) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::injectParams -> CAF file %s load error. %s",
                         cafPathText.c_str(), cafProblem.c_str());
    }

    // The save.
    engine::assignRetained(savePath_, params ? params->getSavePath() : nullptr);
    if (savePath_ && !savePath_->empty() && files.isFileExist(savePath_->str())) {
        std::string text;
        std::string problem = "File could not be read";
        if (!files.readFile(savePath_->str(), text) || !parseDocument(puzzleSave_, text, problem)) {
            puzzleSave_.reset();
            // Kept on disk until the player changes something: it may be
            // a readable file tomorrow, an empty board is never better.
            saveUnreadable_ = true;
            protectSaveFile_ = true;
            engine::logPrint(engine::kLogWarn, tag(), "BrGenPuzzle::injectParams -> save file %s load error. %s",
                             savePath_->getCString(), problem.c_str());
        }
    }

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
            engine::logPrint(engine::kLogWarn, tag(), "Save + Caf mismatch. Removing saved data");
            puzzleSave_.reset();
            saveMismatched_ = true;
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
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::injectParams -> no puzzle factory installed");
        return;
    }
    engine::assignRetained(puzzleFormat_, factory->createFormatPuzzle());
    engine::assignRetained(saveFormat_, factory->createFormatSave());
    if (!puzzleFormat_ || !saveFormat_) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::injectParams -> the factory made no format objects");
        return;
    }

    engine::String* error = nullptr;
    const bool cafAccepted = puzzleFormat_->fromXML(puzzleCaf_.document_element(), &error);
    if (!cafAccepted) {
        engine::logPrint(engine::kLogWarn, tag(), "Puzzle CAF XML parse failed: %s",
                         error ? error->getCString() : "definition rejected without details");
    } else {
        const pugi::xml_node saveRoot = puzzleSave_.document_element();
        if (saveRoot) {
            error = nullptr;
            if (!saveFormat_->fromXML(saveRoot, &error)) {
                engine::logPrint(engine::kLogWarn, tag(), "Puzzle Save XML parse failed: %s",
                                 error ? error->getCString() : "save rejected without details");
            }
        }
        accumulatedTime_ = std::max<std::int64_t>(0, saveFormat_->getTotal());
    }
    definitionLoaded_ = cafWellFormed && cafAccepted;
    if (!definitionLoaded_) {
        engine::logPrint(
            engine::kLogError, tag(),
            "BrGenPuzzle::injectParams -> definition %s not loaded; the player's files will not be written",
            cafPathText.c_str());
    }

    clockStart_ = now();

    engine::assignRetained(board_, factory->createModelBoard());
    if (!board_) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::injectParams -> the factory made no model board");
        return;
    }
    board_->setPuzzleContext(this);
    board_->init(puzzleFormat_->getData(), saveFormat_);

    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_CELL_CHANGED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_HINT_CHANGED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_CLEARED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleChanged, NOTIFY_SOLVED);
    center.addObserver(this, &BrGenPuzzle::onPuzzleClosed, NOTIFY_SYSTEM_APP_CLOSING);
    center.addObserver(this, &BrGenPuzzle::onPuzzleClosed, NOTIFY_SYSTEM_PUZZLE_CLOSING);

    // A solved puzzle opens with its clock stopped.
    solved_ = board_->getIsSolved();
    setPlayTimePaused(solved_);
}

std::int64_t BrGenPuzzle::elapsedSinceClockStart() const {
    // A wall clock that went back adds nothing.
    return std::max<std::int64_t>(0, now() - clockStart_);
}

std::int64_t BrGenPuzzle::getPlayTime() const {
    if (playTimePaused_ || solved_) return accumulatedTime_;
    return accumulatedTime_ + elapsedSinceClockStart();
}

void BrGenPuzzle::setPlayTimePaused(bool paused) {
    if (paused == playTimePaused_) return;
    playTimePaused_ = paused;
    if (paused && !solved_) {
        accumulatedTime_ += elapsedSinceClockStart();
    } else {
        clockStart_ = now();
    }
    if (!paused && board_ && !board_->getIsCleared() && !board_->getIsSolved()) needSave_ = true;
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
        accumulatedTime_ = 0;
        clockStart_ = now();
        playTimePaused_ = false;
    } else if (name && name->isEqual(NOTIFY_SOLVED)) {
        accumulatedTime_ = 0;
        playTimePaused_ = true;
    } else if (!solved_ && boardSolved) {
        // The completing move: freeze the time at which the player finished.
        if (!playTimePaused_) accumulatedTime_ += elapsedSinceClockStart();
        playTimePaused_ = true;
    } else {
        // The first move on an untouched or stopped puzzle shows at least a second.
        if (playTimePaused_ && accumulatedTime_ <= 0) accumulatedTime_ = 1;
        setPlayTimePaused(false);
    }
    solved_ = board_ && board_->getIsSolved();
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

    puzzleSave_.reset();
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
    if (!engine::FileUtils::getInstance().writeFileAtomically(savePath_->str(), serialise(puzzleSave_))) {
        engine::logPrint(engine::kLogError, tag(), "BrGenPuzzle::onPuzzleClosed -> writing %s failed",
                         savePath_->getCString());
        return false;
    }
    engine::logPrint(engine::kLogDebug, tag(), "BrGenPuzzle -> wrote %s", savePath_->getCString());
    needSave_ = false;
    protectSaveFile_ = false;
    return true;
}

bool BrGenPuzzle::writeHistoryFile() {
    BrGenModelHistory* history = board_ ? board_->getHistory() : nullptr;
    if (!history || !history->getIsDirty()) return true;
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
    return definitionLoaded_ && !getIsSaveDiscarded() && puzzleSave_.document_element();
}

std::string BrGenPuzzle::whyFilesAreNotWritten() const {
    if (!definitionLoaded_) return std::string("definition ") + textOf(cafId_) + " was not loaded";
    if (dataDirectory_.empty() || !isSafeDirectory(dataDirectory_)) {
        return "no safe data directory in \"" + std::string(textOf(cafId_)) + "\"";
    }
    if (!savePath_ || savePath_->empty()) return "no save path";
    if (retired_) return "another puzzle replaced it";
    if (mainPuzzleInstance && mainPuzzleInstance != this && mainPuzzleInstance->dataDirectory_ == dataDirectory_) {
        return "the main puzzle owns " + dataDirectory_;
    }
    if (getIsSaveFileProtected()) {
        return savePath_->str() + " could not be read and nothing changed; left as it is";
    }
    return std::string();
}

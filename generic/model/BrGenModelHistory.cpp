#include "generic/model/BrGenModelHistory.h"

#include <cstring>
#include <sstream>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "generic/base/BrGenBaseFamily.h"
#include "generic/base/BrGenBaseText.h"
#include "generic/model/BrGenModelCellHistoryNode.h"
#include "generic/model/BrGenModelHistoryNode.h"
#include "generic/model/BrGenModelUtils.h"

const char* const BrGenModelHistory::kFileName = "queue.xml";
const char* const BrGenModelHistory::kSaveStampAttribute = "saveCrc32";

BrGenModelHistory::BrGenModelHistory() = default;

BrGenModelHistory::~BrGenModelHistory() {
    engine::releaseAndClear(entries_);
}

BrGenModelHistory* BrGenModelHistory::create(const std::string& path, bool load) {
    auto* history = engine::autoreleased(new BrGenModelHistory());
    history->path_ = path;
    history->init(load);
    if (!load && !path.empty() && engine::FileUtils::getInstance().isFileExist(path)) history->dirty_ = true;
    return history;
}

void BrGenModelHistory::init(bool load) {
    if (load) this->load();
    if (!entries_) {
        entries_ = new engine::Array();
        position_ = 0;
    }
    dirty_ = false;
}

void BrGenModelHistory::load() {
    if (path_.empty()) return;
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string text;
    readResult_ = files.readWholeFile(path_, text);
    if (!readResult_) {
        if (!readResult_.isMissing()) {
            engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(),
                             "BrGenModelHistory::init -> data file %s could not be read. %s", path_.c_str(),
                             readResult_.describe().c_str());
        }
        return;
    }
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    if (!result) {
        fileDamaged_ = true;
        engine::logPrint(engine::kLogWarn, BrGenBaseFamily::getLogTag(),
                         "BrGenModelHistory::init -> data file %s load error. %s", path_.c_str(), result.description());
        return;
    }
    loadedFromFile_ = true;
    entries_ = new engine::Array();
    engine::Ref* placeholder = BrGenModelUtils::placeholderObject();
    pugi::xml_node root = document->document_element();
    for (pugi::xml_node element : root.children("node")) {
        // Any other class is no entry.
        const char* className = element.attribute("class").value();
        if (!BrGenModelUtils::isSameText(className, "CellHistoryNode") &&
            !BrGenModelUtils::isSameText(className, "HistoryNode")) {
            continue;
        }
        entries_->addObject(placeholder);
        lazy_.push_back(element);
    }
    lazyCount_ = lazy_.size();
    if (lazyCount_ > 0) source_ = std::move(document);
    const int count = static_cast<int>(entries_->count());
    const int position = root.attribute("position").as_int(0);
    position_ = (position >= 0 && position < count) ? position : count;
    fileSaveStamp_ = root.attribute(kSaveStampAttribute).value();
    saveStamp_ = fileSaveStamp_;
}

void BrGenModelHistory::setSaveStamp(const std::string& stamp) {
    saveStamp_ = stamp;
    // A file stamped for another save must be written again, changed or not.
    if (saveStamp_ != fileSaveStamp_ && !path_.empty()) dirty_ = true;
}

BrGenModelHistoryNode* BrGenModelHistory::entryAt(std::size_t index) const {
    engine::Ref* object = entries_ ? entries_->objectAtIndex(index) : nullptr;
    if (object != BrGenModelUtils::placeholderObject()) return static_cast<BrGenModelHistoryNode*>(object);
    engine::String* error = nullptr;
    // Decoding is the history's own business; the list itself does not change.
    BrGenModelHistoryNode* entry = const_cast<BrGenModelHistory*>(this)->decodeHistoryNode(lazy_[index], &error);
    if (!entry) entry = BrGenModelHistoryNode::create("");
    entries_->replaceObjectAtIndex(index, entry);
    lazy_[index] = pugi::xml_node();
    if (--lazyCount_ == 0) {
        lazy_.clear();
        const_cast<BrGenModelHistory*>(this)->source_.reset();
    }
    return entry;
}

void BrGenModelHistory::truncate(std::size_t count) {
    if (!entries_) return;
    while (entries_->count() > count) entries_->removeLastObject();
    if (lazy_.size() > count) {
        for (std::size_t i = count; i < lazy_.size(); ++i) {
            if (lazy_[i]) --lazyCount_;
        }
        lazy_.resize(count);
        if (lazyCount_ == 0) {
            lazy_.clear();
            source_.reset();
        }
    }
}

const engine::Array* BrGenModelHistory::getEntries() const {
    if (entries_ && lazyCount_ > 0) {
        for (std::size_t i = 0; i < entries_->count() && lazyCount_ > 0; ++i) entryAt(i);
    }
    return entries_;
}

BrGenModelHistoryNode* BrGenModelHistory::decodeHistoryNode(pugi::xml_node element, engine::String** error) {
    // The first "class" decides, as for every other attribute read.
    const char* className = element.attribute("class").value();
    BrGenModelHistoryNode* entry = nullptr;
    if (BrGenModelUtils::isSameText(className, "CellHistoryNode")) {
        entry = engine::autoreleased(new BrGenModelCellHistoryNode());
    } else if (BrGenModelUtils::isSameText(className, "HistoryNode")) {
        pugi::xml_attribute dataType = element.first_attribute();
        if (!BrGenModelUtils::isSameText(dataType.name(), "dataType")) dataType = element.attribute("dataType");
        if (BrGenModelHistoryNode* marker = BrGenModelHistoryNode::sharedMarker(dataType.value())) return marker;
        entry = engine::autoreleased(new BrGenModelHistoryNode());
    } else {
        return nullptr;
    }
    entry->initWithCoder(element, error);
    return entry;
}

void BrGenModelHistory::encodeHistoryNode(BrGenModelHistoryNode* entry, pugi::xml_node element) {
    if (!entry) return;
    entry->encodeWithCoder(element);
    const bool cell = dynamic_cast<BrGenModelCellHistoryNode*>(entry) != nullptr;
    element.append_attribute("class").set_value(cell ? "CellHistoryNode" : "HistoryNode");
}

void BrGenModelHistory::add(BrGenModelHistoryNode* entry) {
    if (!entry || !entries_) return;
    // Inserting at the position and then trimming leaves the same list as
    // dropping what could be redone and appending.
    entry->retain();
    truncate(static_cast<std::size_t>(position_));
    entries_->addObject(entry);
    entry->release();
    ++position_;
    dirty_ = true;
}

void BrGenModelHistory::trim() {
    if (!entries_) return;
    if (hasRedo()) dirty_ = true;
    truncate(static_cast<std::size_t>(position_));
}

BrGenModelHistoryNode* BrGenModelHistory::undo() {
    if (!hasUndo()) return nullptr;
    dirty_ = true;
    --position_;
    return entryAt(static_cast<std::size_t>(position_));
}

BrGenModelHistoryNode* BrGenModelHistory::redo() {
    if (!hasRedo()) return nullptr;
    dirty_ = true;
    BrGenModelHistoryNode* entry = entryAt(static_cast<std::size_t>(position_));
    ++position_;
    return entry;
}

bool BrGenModelHistory::hasUndo() const {
    return entries_ && position_ > 0;
}

bool BrGenModelHistory::hasRedo() const {
    return entries_ && position_ < static_cast<int>(entries_->count());
}

void BrGenModelHistory::reset() {
    position_ = 0;
    trim();
}

BrGenModelHistoryNode* BrGenModelHistory::peekAfter(int k) const {
    if (!entries_) return nullptr;
    const long long place = static_cast<long long>(position_) + k;
    if (place < 0 || place >= static_cast<long long>(entries_->count())) return nullptr;
    return entryAt(static_cast<std::size_t>(place));
}

int BrGenModelHistory::getLength() const {
    return entries_ ? static_cast<int>(entries_->count()) : 0;
}

bool BrGenModelHistory::save() {
    // Nothing to write to: no puzzle was open when the history was made.
    if (path_.empty()) return false;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("history");
    root.append_attribute("position").set_value(position_);
    if (!saveStamp_.empty()) root.append_attribute(kSaveStampAttribute).set_value(saveStamp_.c_str());
    if (entries_) {
        for (std::size_t i = 0; i < entries_->count(); ++i) encodeHistoryNode(entryAt(i), root.append_child("node"));
    }
    std::ostringstream stream;
    document.save(stream, "\t", pugi::format_default, pugi::encoding_utf8);
    if (!engine::FileUtils::getInstance().writeFileAtomically(path_, stream.str())) {
        engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(), "BrGenModelHistory::save -> cannot write %s",
                         path_.c_str());
        return false;
    }
    dirty_ = false;
    fileSaveStamp_ = saveStamp_;
    return true;
}

bool BrGenModelHistory::saveIfDirty() {
    return !dirty_ || save();
}

void BrGenModelHistory::clearHistoryForPuzzle(const char* puzzleId) {
    if (!puzzleId || !BrGenBaseText::isSafePathComponent(puzzleId)) return;
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + puzzleId + ".history";
    if (files.isFileExist(path)) files.removeFile(path);
}

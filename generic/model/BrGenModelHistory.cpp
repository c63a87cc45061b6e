/*
 * Keeps undo and redo as one list with a position: entries below the position can be undone, those
 * from it on can be redone. Loading is put off in two stages. Opening a long file reads just its
 * stamp and leaves the entries pending; the first call that needs them parses the file and fills
 * the list with placeholders, and entryAt decodes each entry when it is asked for. Changes set
 * dirty_, and saving writes the whole list back with the position and the stamp.
 */
#include "generic/model/BrGenModelHistory.h"

#include <cctype>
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
// Both loading paths and save use this name. A file without the attribute is read in full at
// opening.
const char* const BrGenModelHistory::kSaveStampAttribute = "saveCrc32";

BrGenModelHistory::BrGenModelHistory() = default;

BrGenModelHistory::~BrGenModelHistory() {
    engine::releaseAndClear(entries_);
}

BrGenModelHistory* BrGenModelHistory::create(const std::string& path, bool load) {
    auto* history = engine::autoreleased(new BrGenModelHistory());
    history->path_ = path;
    history->init(load);
    // A history started empty over an existing file counts as changed, so the next saveIfDirty
    // replaces that file. This has to follow init, which clears dirty_.
    if (!load && !path.empty() && engine::FileUtils::getInstance().isFileExist(path)) history->dirty_ = true;
    return history;
}

void BrGenModelHistory::init(bool load) {
    if (load) this->load();
    // Loading leaves no list when the file is missing, unreadable, damaged or pending. An empty
    // one is made here, which takeEntries later fills in the pending case.
    if (!entries_) {
        entries_ = new engine::Array();
        position_ = 0;
    }
    dirty_ = false;
}

namespace {

bool isNameStart(char c) {
    // The casts matter because isalpha is undefined for negative char values. Bytes from 0x80 up
    // belong to multi-byte UTF-8 characters and are accepted as part of a name.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The end (one past its '>') of the root element's start tag in `text`, or
// npos when `text` ends before it; `start` is set to its '<'. Skips a byte-order mark, the XML
// declaration, processing instructions, comments and white space before
// it; anything else there (a doctype, text) also gives npos, for the
// caller to read the whole file instead.
std::size_t rootStartTagEnd(const std::string& text, std::size_t& start) {
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (text.compare(at, 2, "<?") == 0) {
            const std::size_t end = text.find("?>", at + 2);
            if (end == std::string::npos) return std::string::npos;
            at = end + 2;
        } else if (text.compare(at, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", at + 4);
            if (end == std::string::npos) return std::string::npos;
            at = end + 3;
        } else if (c == '<' && at + 1 < text.size() && isNameStart(text[at + 1])) {
            start = at;
            // A '>' inside a quoted attribute value does not end the tag: in <a b="x>y"> the last
            // '>' counts. The opening quote is remembered, so that the other kind of quote inside
            // the value does not close it.
            char quote = 0;
            for (std::size_t i = at + 1; i < text.size(); ++i) {
                if (quote) {
                    if (text[i] == quote) quote = 0;
                } else if (text[i] == '"' || text[i] == '\'') {
                    quote = text[i];
                } else if (text[i] == '>') {
                    return i + 1;
                }
            }
            return std::string::npos;
        } else {
            return std::string::npos;
        }
    }
    return std::string::npos;
}

}  // namespace

void BrGenModelHistory::load() {
    if (path_.empty()) return;
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string text;
    // The stamp decides whether the entries are wanted at all, and a long
    // history is mostly never stepped through: the open reads the root's
    // start tag only, and the entries wait for their first use.
    readResult_ = files.readFilePrefix(path_, kStampPrefixBytes, text);
    if (!readResult_) {
        // A missing file is the normal state of a puzzle without history, so it is not logged.
        if (!readResult_.isMissing()) {
            engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(),
                             "BrGenModelHistory::init -> data file %s could not be read. %s", path_.c_str(),
                             readResult_.describe().c_str());
        }
        return;
    }
    // A full prefix means the file may go on beyond it. A shorter text is already the whole file
    // and goes straight to takeEntries.
    if (text.size() == kStampPrefixBytes) {
        std::size_t tag = 0;
        const std::size_t end = rootStartTagEnd(text, tag);
        if (end != std::string::npos) {
            std::string start = text.substr(0, end);
            // A tag ending in "/>" is already complete. Otherwise the name is cut out, up to white
            // space, '>' or '/', and an end tag is added: <history position="3"> becomes <history
            // position="3"></history>. The index cannot run below zero, since a start tag has at
            // least three characters.
            if (start[start.size() - 2] != '/') {
                // Closed at once, so that the parser sees a whole document.
                const std::size_t name = tag + 1;
                std::size_t nameEnd = name;
                while (nameEnd < start.size() && !std::isspace(static_cast<unsigned char>(start[nameEnd])) &&
                       start[nameEnd] != '>' && start[nameEnd] != '/') {
                    ++nameEnd;
                }
                start += "</" + start.substr(name, nameEnd - name) + ">";
            }
            pugi::xml_document document;
            const pugi::xml_parse_result result = document.load_buffer(start.data(), start.size());
            if (!result) {
                fileDamaged_ = true;
                engine::logPrint(engine::kLogWarn, BrGenBaseFamily::getLogTag(),
                                 "BrGenModelHistory::init -> data file %s load error. %s", path_.c_str(),
                                 result.description());
                return;
            }
            fileSaveStamp_ = document.document_element().attribute(kSaveStampAttribute).value();
            if (!fileSaveStamp_.empty()) {
                // Both stamps start equal, so setSaveStamp with the same stamp leaves the history
                // unchanged and the file need not be written.
                saveStamp_ = fileSaveStamp_;
                loadedFromFile_ = true;
                // From here on the list is empty but not yet true. Each method that uses the
                // entries or the position must call readPendingEntries first.
                pending_ = true;
                return;
            }
        }
        // No stamp where it was looked for: the whole file is read at once.
        readResult_ = files.readWholeFile(path_, text);
        if (!readResult_) {
            engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(),
                             "BrGenModelHistory::init -> data file %s could not be read. %s", path_.c_str(),
                             readResult_.describe().c_str());
            return;
        }
    }
    takeEntries(text);
}

// Turns the text into placeholders without decoding any entry. lazy_ runs parallel to entries_:
// the element for place i is lazy_[i], which holds because the list is still empty when this is
// called. On a parse error it returns before touching the list, the position or the stamps.
bool BrGenModelHistory::takeEntries(const std::string& text) {
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    if (!result) {
        fileDamaged_ = true;
        loadedFromFile_ = false;
        engine::logPrint(engine::kLogWarn, BrGenBaseFamily::getLogTag(),
                         "BrGenModelHistory::init -> data file %s load error. %s", path_.c_str(), result.description());
        return false;
    }
    loadedFromFile_ = true;
    if (!entries_) entries_ = new engine::Array();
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
    // The elements in lazy_ are handles into the document, so it must live as long as one of them
    // is undecoded. Moving the pointer leaves the document where it is, and the handles stay
    // valid.
    if (lazyCount_ > 0) source_ = std::move(document);
    const int count = static_cast<int>(entries_->count());
    const int position = root.attribute("position").as_int(0);
    // With 5 entries, a stored position of 2 is kept, while 5, 9 or -1 gives 5, so that everything
    // can be undone. A missing attribute reads as 0, which makes everything redoable.
    position_ = (position >= 0 && position < count) ? position : count;
    fileSaveStamp_ = root.attribute(kSaveStampAttribute).value();
    saveStamp_ = fileSaveStamp_;
    return true;
}

void BrGenModelHistory::readPendingEntries() const {
    // This is const because plain queries such as hasUndo trigger it. It does its work once:
    // either flag is cleared before the outcome is known, so a failed read is not tried again.
    if (!pending_ && !unchecked_) return;
    auto* self = const_cast<BrGenModelHistory*>(this);
    std::string text;
    const engine::FileResult read = engine::FileUtils::getInstance().readWholeFile(path_, text);
    if (unchecked_) {
        // Its entries were dropped unread: the file is only looked at.
        self->unchecked_ = false;
        pugi::xml_document document;
        const char* problem = nullptr;
        // A missing file is no problem here, since nothing would be lost by writing a new one.
        if (!read && !read.isMissing()) {
            problem = "could not be read";
        } else if (read && !document.load_buffer_inplace(&text[0], text.size())) {
            problem = "is not well-formed";
        }
        if (problem) {
            self->fileDamaged_ = true;
            engine::logPrint(engine::kLogWarn, BrGenBaseFamily::getLogTag(),
                             "BrGenModelHistory -> data file %s load error: it %s", path_.c_str(), problem);
        }
        return;
    }
    self->pending_ = false;
    if (!read) {
        // The file that was there at opening is gone or unreadable now: the
        // history starts empty and the file is treated as damaged, so that
        // it is not replaced unseen.
        self->loadedFromFile_ = false;
        // If the file has merely vanished there is nothing to protect, so only an unreadable one
        // counts as damaged.
        self->fileDamaged_ = !read.isMissing();
        engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(),
                         "BrGenModelHistory -> data file %s could not be read. %s; the history starts empty",
                         path_.c_str(), read.describe().c_str());
        return;
    }
    // The stamp the open read stays the one this history was checked with.
    const std::string checkedStamp = fileSaveStamp_;
    // setSaveStamp may have run between the opening and this read, and takeEntries overwrites both
    // stamps with the one in the file. Without the copy the newer stamp would be lost.
    const std::string saveStamp = saveStamp_;
    if (self->takeEntries(text)) {
        self->fileSaveStamp_ = checkedStamp;
        self->saveStamp_ = saveStamp;
    }
}

void BrGenModelHistory::setSaveStamp(const std::string& stamp) {
    saveStamp_ = stamp;
    // A file stamped for another save must be written again, changed or not.
    if (saveStamp_ != fileSaveStamp_ && !path_.empty()) dirty_ = true;
}

BrGenModelHistoryNode* BrGenModelHistory::entryAt(std::size_t index) const {
    engine::Ref* object = entries_ ? entries_->objectAtIndex(index) : nullptr;
    // Entries that were added or already decoded are returned directly. Only places filled by
    // takeEntries can hold the placeholder, so lazy_ has an element for each of them.
    if (object != BrGenModelUtils::placeholderObject()) return static_cast<BrGenModelHistoryNode*>(object);
    engine::String* error = nullptr;
    // Decoding is the history's own business; the list itself does not change.
    BrGenModelHistoryNode* entry = const_cast<BrGenModelHistory*>(this)->decodeHistoryNode(lazy_[index], &error);
    // An entry without data type fills the place if nothing could be decoded, because removing it
    // would shift the position and all later entries.
    if (!entry) entry = BrGenModelHistoryNode::create("");
    entries_->replaceObjectAtIndex(index, entry);
    // The emptied handle marks the place as decoded, which truncate relies on when it counts. Once
    // the last one is decoded the parsed document is freed.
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
    // Entries added after loading have no place in lazy_, so it can be shorter than the list. Only
    // handles still set reduce the count: with 10 loaded entries of which 7, 8 and 9 are decoded,
    // cutting to 6 lowers lazyCount_ from 7 to 6. dirty_ is left to the callers.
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
    if (pending_) readPendingEntries();
    if (entries_ && lazyCount_ > 0) {
        // Callers of this method see the list itself, so no placeholder may remain in it. The loop
        // ends early when nothing is left to decode.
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
        // The data type is looked for in the first attribute before a search by name. When
        // sharedMarker has an entry for it, that one object is returned for each such element, so
        // a marker must not be changed through the list.
        pugi::xml_attribute dataType = element.first_attribute();
        if (!BrGenModelUtils::isSameText(dataType.name(), "dataType")) dataType = element.attribute("dataType");
        if (BrGenModelHistoryNode* marker = BrGenModelHistoryNode::sharedMarker(dataType.value())) return marker;
        entry = engine::autoreleased(new BrGenModelHistoryNode());
    } else {
        return nullptr;
    }
    // The result is not checked: an entry with missing attributes stays in the list, with 0 for
    // the missing numbers.
    entry->initWithCoder(element, error);
    return entry;
}

void BrGenModelHistory::encodeHistoryNode(BrGenModelHistoryNode* entry, pugi::xml_node element) {
    // The caller has already appended the element. For a null entry it stays without a class, and
    // takeEntries skips it on the next load.
    if (!entry) return;
    entry->encodeWithCoder(element);
    const bool cell = dynamic_cast<BrGenModelCellHistoryNode*>(entry) != nullptr;
    // The class is appended after the entry's own attributes, so it does not take the first place
    // that decodeHistoryNode tries for the data type.
    element.append_attribute("class").set_value(cell ? "CellHistoryNode" : "HistoryNode");
}

void BrGenModelHistory::add(BrGenModelHistoryNode* entry) {
    if (pending_) readPendingEntries();
    if (!entry || !entries_) return;
    // Inserting at the position and then trimming leaves the same list as
    // dropping what could be redone and appending.
    entry->retain();
    // The entry may itself be among those cut off here, so it is retained across the step. With A,
    // B, C and position 1, adding D leaves A, D and position 2.
    truncate(static_cast<std::size_t>(position_));
    entries_->addObject(entry);
    entry->release();
    ++position_;
    dirty_ = true;
}

void BrGenModelHistory::trim() {
    if (pending_) readPendingEntries();
    if (!entries_) return;
    // The test has to come before the cut, after which nothing is redoable. Trimming with nothing
    // to redo does not make the file stale.
    if (hasRedo()) dirty_ = true;
    truncate(static_cast<std::size_t>(position_));
}

BrGenModelHistoryNode* BrGenModelHistory::undo() {
    if (!hasUndo()) return nullptr;
    // The position is part of the file, so a step back or forward needs a save even though the
    // list stays the same.
    dirty_ = true;
    --position_;
    return entryAt(static_cast<std::size_t>(position_));
}

BrGenModelHistoryNode* BrGenModelHistory::redo() {
    if (!hasRedo()) return nullptr;
    dirty_ = true;
    // The entry is taken before the position moves, the reverse of undo. From position 3, undo
    // returns entry 2 and leaves 2; redo then returns entry 2 again and leaves 3.
    BrGenModelHistoryNode* entry = entryAt(static_cast<std::size_t>(position_));
    ++position_;
    return entry;
}

bool BrGenModelHistory::hasUndo() const {
    if (pending_) readPendingEntries();
    return entries_ && position_ > 0;
}

bool BrGenModelHistory::hasRedo() const {
    if (pending_) readPendingEntries();
    return entries_ && position_ < static_cast<int>(entries_->count());
}

void BrGenModelHistory::reset() {
    if (pending_) {
        // Every entry goes: they need not be read, but the file must still
        // be looked at before it is replaced (readPendingEntries).
        pending_ = false;
        unchecked_ = true;
        dirty_ = true;
        return;
    }
    // With the position at 0 every entry counts as redoable, so trim drops them all and sets
    // dirty_ if there were any. The pending case above needs neither step, as its list is empty
    // and its position 0.
    position_ = 0;
    trim();
}

BrGenModelHistoryNode* BrGenModelHistory::peekAfter(int k) const {
    if (pending_) readPendingEntries();
    if (!entries_) return nullptr;
    // An offset of 0 gives the entry redo would return, and -1 the one undo would return. The sum
    // is made in 64 bits, so a large offset cannot overflow before the range test.
    const long long place = static_cast<long long>(position_) + k;
    if (place < 0 || place >= static_cast<long long>(entries_->count())) return nullptr;
    return entryAt(static_cast<std::size_t>(place));
}

int BrGenModelHistory::getPosition() const {
    if (pending_) readPendingEntries();
    return position_;
}

int BrGenModelHistory::getLength() const {
    if (pending_) readPendingEntries();
    return entries_ ? static_cast<int>(entries_->count()) : 0;
}

bool BrGenModelHistory::save() {
    // Nothing to write to: no puzzle was open when the history was made.
    if (path_.empty()) return false;
    // Pending entries must be in the list before the file is replaced, or they would be lost.
    // After a reset this call checks the old file instead and may set fileDamaged_.
    readPendingEntries();
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("history");
    root.append_attribute("position").set_value(position_);
    if (!saveStamp_.empty()) root.append_attribute(kSaveStampAttribute).set_value(saveStamp_.c_str());
    if (entries_) {
        // Writing goes through entryAt, so a save decodes whatever is still undecoded.
        for (std::size_t i = 0; i < entries_->count(); ++i) encodeHistoryNode(entryAt(i), root.append_child("node"));
    }
    std::ostringstream stream;
    document.save(stream, "\t", pugi::format_default, pugi::encoding_utf8);
    // When the write fails dirty_ stays set, and the next saveIfDirty tries again.
    if (!engine::FileUtils::getInstance().writeFileAtomically(path_, stream.str())) {
        engine::logPrint(engine::kLogError, BrGenBaseFamily::getLogTag(), "BrGenModelHistory::save -> cannot write %s",
                         path_.c_str());
        return false;
    }
    dirty_ = false;
    // The file now carries this stamp, so a later setSaveStamp compares against what was really
    // written.
    fileSaveStamp_ = saveStamp_;
    return true;
}

bool BrGenModelHistory::saveIfDirty() {
    // An unchanged history answers true without touching the disk. A changed one without a path
    // answers false.
    return !dirty_ || save();
}

void BrGenModelHistory::clearHistoryForPuzzle(const char* puzzleId) {
    // The id becomes part of the path of a file to delete, so one that is not accepted as a path
    // component is ignored. History objects already in memory keep their entries.
    if (!puzzleId || !BrGenBaseText::isSafePathComponent(puzzleId)) return;
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + puzzleId + ".history";
    if (files.isFileExist(path)) files.removeFile(path);
}

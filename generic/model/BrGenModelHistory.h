#pragma once

#include <cerrno>
#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"

class BrGenModelHistoryNode;

// The undo/redo list of a puzzle: entries (oldest first) and a position
// (the number of done entries), kept in "queue.xml" beside the puzzle's
// "caf.xml". The file's path is fixed when the history is made, so a history
// always writes to the puzzle it was loaded for. It does not decide when to
// write: the puzzle that owns the player's files calls saveIfDirty in its
// closing sequence, after the save the history belongs to.
//
// A file that carries a save stamp is not parsed when the history is made:
// only its first bytes are read, for the root's stamp, and the whole file is
// read and parsed when its entries are first needed (any call that looks at
// the position, the entries or their count, changes them, or saves). Entries
// read from the file are decoded when first used (undo, redo, peek,
// getEntries, save): a long history is mostly never stepped through, and
// decoding all of it would double the cost of opening a puzzle.
class BrGenModelHistory : public engine::Ref {
public:
    static const char* const kFileName;  // "queue.xml"
    // The root's attribute naming the save the file belongs to (see
    // setSaveStamp); readers that do not know it pass it by.
    static const char* const kSaveStampAttribute;  // "saveCrc32"
    // How much of the file the open reads to learn its stamp; the root's
    // start tag comes first and is short in every file this class writes.
    static constexpr std::size_t kStampPrefixBytes = 4096;

    ~BrGenModelHistory() override;

    // The history kept in the file at `path`, loaded from it when `load`.
    // With `load` false the history starts empty but still saves to `path`,
    // and a file already there is stale: the history counts as changed, so
    // the next write replaces it. An empty path keeps the history in memory
    // only. Deferred release.
    static BrGenModelHistory* create(const std::string& path, bool load);

    virtual int getPosition() const;
    // A new entry for a "node" element by its "class", or null for an unknown class.
    virtual BrGenModelHistoryNode* decodeHistoryNode(pugi::xml_node element, engine::String** error);
    virtual void encodeHistoryNode(BrGenModelHistoryNode* entry, pugi::xml_node element);

    // Inserts at the position, moves past it and drops what could be redone.
    void add(BrGenModelHistoryNode* entry);
    // Drops every entry from the position on.
    void trim();
    // Steps back and returns the entry now at the position; null when nothing to undo.
    BrGenModelHistoryNode* undo();
    // Returns the entry at the position and steps forward; null when nothing to redo.
    BrGenModelHistoryNode* redo();
    bool hasUndo() const;
    bool hasRedo() const;
    // Position 0, every entry removed.
    void reset();
    // The last done entry.
    BrGenModelHistoryNode* peek() const { return peekAfter(-1); }
    // The entry at position + k, or null.
    BrGenModelHistoryNode* peekAfter(int k) const;
    int getLength() const;
    // Every entry, decoded.
    const engine::Array* getEntries() const;
    bool getIsDirty() const { return dirty_; }
    const std::string& getFilePath() const { return path_; }

    // Writes the file (crash-safe); clears dirty when the write worked.
    bool save();
    // Writes the file when something changed since it was loaded or saved;
    // true when the file is up to date afterwards.
    bool saveIfDirty();

    // How loading went: the file's read (failed and not isMissing: there
    // but unreadable), a file there but not well-formed (the history then
    // starts empty), or a file whose entries were taken.
    const engine::FileResult& getReadResult() const { return readResult_; }
    // Damaged includes a stamped file found not well-formed (or unreadable)
    // when its entries were read after the open; the history then starts
    // empty, as for a file damaged at the open.
    bool getIsFileDamaged() const { return fileDamaged_; }
    // Reads and parses the file now when its entries were left for their
    // first use, or were dropped unread by reset; afterwards
    // getIsFileDamaged tells whether it was sound.
    void readPendingEntries() const;

    bool getIsLoadedFromFile() const { return loadedFromFile_; }

    // The stamp of the save this history belongs to, written as the root's
    // kSaveStampAttribute; a stamp other than the file's makes the history
    // changed, so that the file is written again for the new save.
    void setSaveStamp(const std::string& stamp);
    // The stamp the loaded file carried; "" for none (older files).
    const std::string& getFileSaveStamp() const { return fileSaveStamp_; }

    // Deletes "<writable dir><puzzleId>.history" when it exists.
    static void clearHistoryForPuzzle(const char* puzzleId);

protected:
    // No list (position -1) until init runs: made through create().
    BrGenModelHistory();

private:
    void init(bool load);
    void load();
    // Takes the entries of the file's text; false (and a damaged file) when
    // it is not well-formed.
    bool takeEntries(const std::string& text);
    // The entry at place index, decoded first when it was not yet.
    BrGenModelHistoryNode* entryAt(std::size_t index) const;
    // Drops every entry from place count on.
    void truncate(std::size_t count);

    engine::FileResult readResult_ = engine::FileResult::failed(engine::FileStep::Open, ENOENT);
    bool fileDamaged_ = false;
    bool loadedFromFile_ = false;
    std::string saveStamp_;
    std::string fileSaveStamp_;
    int position_ = -1;
    engine::Array* entries_ = nullptr;
    bool dirty_ = false;
    std::string path_;
    // The loaded file while some of its entries are not decoded; place i of
    // entries_ holds the placeholder object while lazy_[i] is its element.
    std::unique_ptr<pugi::xml_document> source_;
    mutable std::vector<pugi::xml_node> lazy_;
    mutable std::size_t lazyCount_ = 0;
    // The file's stamp is known but its entries are not read yet.
    bool pending_ = false;
    // Its entries were dropped unread (reset): whether the file is sound is
    // found out before it is written over.
    bool unchecked_ = false;
};

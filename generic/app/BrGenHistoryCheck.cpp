#include "generic/app/BrGenHistoryCheck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "engine/base/Array.h"
#include "generic/app/BrGenPuzzleFactory.h"
#include "generic/format/BrGenFormatSave.h"
#include "generic/model/BrGenModelBoard.h"
#include "generic/model/BrGenModelCellHistoryNode.h"
#include "generic/model/BrGenModelHistory.h"
#include "generic/model/BrGenModelPuzzleContext.h"

namespace {

// The puzzle as a throwaway board sees it: its header and play time, but no
// directory, so the board's own history stays in memory and reads no file.
class DetachedContext : public BrGenModelPuzzleContext {
public:
    explicit DetachedContext(const BrGenModelPuzzleContext& puzzle) : puzzle_(puzzle) {}
    BrGenFormatHeader* getHeader() const override { return puzzle_.getHeader(); }
    std::int64_t getPlayTime() const override { return puzzle_.getPlayTime(); }
    std::string getDataDirectory() const override { return std::string(); }
    bool getIsSaveUsed() const override { return false; }

private:
    const BrGenModelPuzzleContext& puzzle_;
};

std::string stateText(pugi::xml_node data) {
    if (!data) return std::string();
    std::ostringstream out;
    data.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The board state a board would write: the "data" element of a new record.
std::string boardState(BrGenModelBoard* board, BrGenPuzzleFactory* factory) {
    BrGenFormatSave* record = factory->createFormatSave();
    if (!record) return std::string();
    board->update(record);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("save");
    record->toXML(root);
    return stateText(root.child("data"));
}

// A new board on the definition's data and `save`, or null.
BrGenModelBoard* detachedBoard(BrGenPuzzleFactory* factory, const DetachedContext& context, BrGenFormatData* data,
                               BrGenFormatSave* save) {
    BrGenModelBoard* board = factory->createModelBoard();
    if (!board) return nullptr;
    board->setPuzzleContext(&context);
    board->init(data, save);
    return board;
}

}  // namespace

namespace {

// The running CRC-32 (before its final inversion) of `crc` followed by the
// `size` bytes at `data`. One table lookup per byte instead of eight shifts:
// the stamp of a large save is worked out at every open with a history.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t value = n;
            for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
            entries[n] = value;
        }
        return entries;
    }();
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFFu];
    return crc;
}

// The CRC-32 of what pugixml writes, taken as it is written: the text is
// never held whole.
class Crc32Writer : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override { crc_ = crc32Update(crc_, data, size); }
    unsigned long value() const { return ~crc_; }

private:
    std::uint32_t crc_ = 0xFFFFFFFFu;
};

}  // namespace

unsigned long BrGenHistoryCheck::crc32(const std::string& bytes) {
    return ~crc32Update(0xFFFFFFFFu, bytes.data(), bytes.size());
}

std::string BrGenHistoryCheck::stampOf(pugi::xml_node saveRoot) {
    const pugi::xml_node data = saveRoot.child("data");
    if (!data) return std::string();
    // The bytes stateText would give, written straight into the CRC.
    Crc32Writer writer;
    data.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", writer.value() & 0xFFFFFFFFul);
    return text;
}

bool BrGenHistoryCheck::agreesWithSave(BrGenModelHistory* history, BrGenFormatData* data, BrGenFormatSave* save,
                                       const BrGenModelPuzzleContext& puzzle) {
    BrGenPuzzleFactory* factory = BrGenPuzzleFactory::getSharedFactory();
    if (!history || !factory) return false;
    const DetachedContext context(puzzle);
    BrGenModelBoard* saved = detachedBoard(factory, context, data, save);
    BrGenModelBoard* replayed = detachedBoard(factory, context, data, factory->createFormatSave());
    bool agrees = false;
    if (saved && replayed) {
        const engine::Array* entries = history->getEntries();
        const int done = history->getPosition();
        for (int i = 0; entries && i < done && i < static_cast<int>(entries->count()); ++i) {
            // Group markers change nothing.
            if (auto* entry = dynamic_cast<BrGenModelCellHistoryNode*>(entries->objectAtIndex(i))) {
                replayed->actualRedo(entry);
            }
        }
        agrees = boardState(replayed, factory) == boardState(saved, factory);
    }
    for (BrGenModelBoard* board : {saved, replayed}) {
        if (board) board->setPuzzleContext(nullptr);
    }
    return agrees;
}

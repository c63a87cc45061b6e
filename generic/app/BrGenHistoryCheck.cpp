#include "generic/app/BrGenHistoryCheck.h"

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

unsigned long BrGenHistoryCheck::crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BrGenHistoryCheck::stampOf(pugi::xml_node saveRoot) {
    const pugi::xml_node data = saveRoot.child("data");
    if (!data) return std::string();
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", crc32(stateText(data)) & 0xFFFFFFFFul);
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

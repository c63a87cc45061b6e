#pragma once

#include <pugixml.hpp>
#include <string>

class BrGenFormatData;
class BrGenFormatSave;
class BrGenModelHistory;
class BrGenModelPuzzleContext;

// Whether a history file belongs to the save beside it. A history is written
// after its save and carries the save's stamp; a crash between the two
// leaves a save with a history stamped for another one, which must not be
// replayed over it. Histories from before the stamp carry none and are
// checked against the save itself.
class BrGenHistoryCheck {
public:
    // The stamp of a save: the CRC-32, as 8 lowercase hex digits, of its
    // board state (the root's "data" element written without formatting),
    // so that a save written again with only a new play time or date keeps
    // its stamp. "" for a save without "data".
    static std::string stampOf(pugi::xml_node saveRoot);

    // True when replaying the done entries of `history` on an empty board
    // gives the board state that `save` holds: the history's lines are the
    // save's lines. Works on two boards of its own made by the shared
    // factory, with `puzzle` for the definition's header, so the puzzle's
    // board and files are not touched.
    static bool agreesWithSave(BrGenModelHistory* history, BrGenFormatData* data, BrGenFormatSave* save,
                               const BrGenModelPuzzleContext& puzzle);

    // CRC-32 (the polynomial of zip and PNG) of `bytes`.
    static unsigned long crc32(const std::string& bytes);
};

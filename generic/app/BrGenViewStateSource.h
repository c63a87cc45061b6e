#pragma once

#include <pugixml.hpp>

// What a board view hands to its puzzle so that the puzzle, which owns the
// player's files, can write the view state ("gui.xml") in its place in the
// closing order. The puzzle does not own the source: the view sets itself
// when it is initialised and clears itself when it detaches.
class BrGenViewStateSource {
public:
    virtual ~BrGenViewStateSource() = default;
    // Fills an empty document with the view state. False when there is
    // nothing to write (the document is then ignored).
    virtual bool buildViewState(pugi::xml_document& document) = 0;
};

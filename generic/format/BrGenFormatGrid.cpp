/*
 * Reads child rows into an array by position and writes them back numbered from 0. fromXML adds to
 * the rows already held, and a failing row leaves the ones before it in place.
 */
#include "generic/format/BrGenFormatGrid.h"

#include "generic/format/BrGenFormatError.h"

namespace {
const char* const kSource = "generic/format/BrGenFormatGrid";
}

BrGenFormatGrid::BrGenFormatGrid() : rows_(new engine::Array()) {}

BrGenFormatGrid::~BrGenFormatGrid() {
    engine::releaseAndClear(rows_);
}

bool BrGenFormatGrid::fromXML(pugi::xml_node node, engine::String** error) {
    for (pugi::xml_node item = node.child("row"); item; item = item.next_sibling("row")) {
        auto* row = engine::autoreleased(new BrGenFormatRow());
        if (!row->fromXML(item, error)) return false;
        std::size_t position = rows_->count();
        if (item.attribute("y")) {
            // A row without "y" keeps its number from construction, so getY is used only when the
            // attribute exists.
            const int y = row->getY();
            // With 3 rows held, y may be 0 to 3: 3 appends, 1 inserts before the second row, and 4
            // would leave a gap.
            if (y < 0 || static_cast<std::size_t>(y) > rows_->count()) {
                BrGenFormatError::setMissing(error, kSource, "y");
                return false;
            }
            position = static_cast<std::size_t>(y);
        }
        rows_->insertObject(row, position);
    }
    return true;
}

bool BrGenFormatGrid::toXML(pugi::xml_node node) {
    int position = 0;
    for (engine::Ref* item : *rows_) {
        auto* row = dynamic_cast<BrGenFormatRow*>(item);
        if (!row) continue;
        row->setY(position++);
        row->toXML(node.append_child("row"));
    }
    return true;
}

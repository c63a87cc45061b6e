/*
 * Keeps the shared factory in one retained file-local pointer, null until a factory is installed;
 * the getter only lends it.
 */
#include "generic/app/BrGenPuzzleFactory.h"

namespace {
BrGenPuzzleFactory* sharedFactory = nullptr;
}

void BrGenPuzzleFactory::setSharedFactory(BrGenPuzzleFactory* factory) {
    engine::assignRetained(sharedFactory, factory);
}

BrGenPuzzleFactory* BrGenPuzzleFactory::getSharedFactory() {
    return sharedFactory;
}

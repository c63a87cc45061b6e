#include "generic/app/BrDirector.h"

BrDirector* BrDirector::getInstance() {
    // Kept until the process ends, like the application object.
    static BrDirector* director = new BrDirector();
    return director;
}

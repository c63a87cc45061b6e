/*
 * Defines the payload interface's virtual destructor, its one member with a body.
 */
#include "generic/model/BrGenObjectXmlInit.h"

BrGenObjectXmlInit::~BrGenObjectXmlInit() = default;

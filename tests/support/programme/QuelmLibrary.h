#pragma once

#include "p2p/Quelm.h"

/// The built Quelm.so's export of that name. The program ends when there is none.
void* FindQuelmExport(const char* name);

/// `QUELM(QLMStop)(handle)` calls an export the way a host does: in the loaded library, by name.
#define QUELM(name) reinterpret_cast<decltype(&(name))>(FindQuelmExport(#name))

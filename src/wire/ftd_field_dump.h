// Readable dumps of yesterday-position records, one "  name=value" line per member, for the
// log of a record that the mirror failed to store.
#pragma once

#include <cstdio>

#include "wire/ftd_fields.h"

namespace kvt {

/// Each prints the record's members in layout order to `out`; a null record prints nothing.
void printPrePositionField(const FtdPrePosition* field, std::FILE* out = stdout);
void printPreSinglePositionField(const FtdPreSinglePosition* field, std::FILE* out = stdout);
void printPreCombPositionField(const FtdPreCombPosition* field, std::FILE* out = stdout);

}  // namespace kvt

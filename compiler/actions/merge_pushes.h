// The peephole that joins adjacent Push records of a finished fragment: the rule the action
// writer follows as it writes, and what builds that check their joins compare them with.
#pragma once

#include <string_view>
#include <vector>

#include "compiler/source/errors.h"

namespace tarvic {

// Joins runs of adjacent Push records into one record while the joined payload stays below
// 65535 bytes. A join removes three bytes, so no join is made at a record boundary that a
// branch of the fragment lands on or jumps over, nor inside a function or with body whose
// size a record states. Every other record is copied unchanged.
Bytes MergePushes(Bytes fragment);

// For every byte offset of a fragment of whole records, whether a join there would move a
// branch target or change a stated body size: the spans of its Jump, If, With and
// DefineFunction2 records, both ends included.
std::vector<bool> JoinGuards(std::string_view fragment);

}  // namespace tarvic

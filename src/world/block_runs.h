#pragma once
// A chunk's block array packed as runs: (length - 1, type) byte pairs in the
// array's own order, a run at most 256 cells. Land is long runs along z and
// up the columns (stone, then air to the top of the world), so a chunk of
// 64 KB packs into a few KB. Plain functions, any thread.
#include <cstdint>
#include <vector>

namespace block_runs {

// Replaces `out` with the runs of the chunk::kBlockCount bytes at `blocks`,
// sized to fit.
void Pack(const uint8_t* blocks, std::vector<uint8_t>& out);
// Writes the cells of `runs` (from Pack) into the chunk::kBlockCount bytes at
// `blocks`. False, leaving `blocks` undefined, when the runs do not make up
// exactly one array (never for what Pack made).
bool Unpack(const std::vector<uint8_t>& runs, uint8_t* blocks);

}  // namespace block_runs

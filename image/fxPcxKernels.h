// The vector kernels of the PCX decoder (private to it), chosen at run time from what the processor has;
// tests and benchmarks may ask for fewer, to run every path on one machine.
#pragma once

#include <cstdint>

#include "platform/win32/winTypes.h"

namespace fennic::pcx {

enum class Kernels { Portable, Avx2, Avx512Vbmi };

// The best this processor runs.
Kernels BestKernels();
// The ones in use: the best unless UseKernels asked for fewer.
Kernels CurrentKernels();
// Uses at most these (never more than the best); for tests and benchmarks, before decoding starts.
void UseKernels(Kernels kernels);

inline bool UsesAvx2() { return CurrentKernels() >= Kernels::Avx2; }

// The run bytes of a stream, 64 bytes a block from a value's byte: a block's first byte is a run's value
// when the block before ends with a run byte, and is then no run byte whatever its value. Two blocks are
// known at a time, found ahead of the unpacking; they stay good for the lines after, in the same stream.
struct RunBlocks {
    const BYTE* block = nullptr;  // null when none are known
    std::uint64_t runs = 0;
    std::uint64_t next = 0;
};

// Unpacks a line from a value's byte in chunks of 16 bytes while a chunk starts before chunksEnd (which
// leaves 17 bytes readable from any chunk start), the run bytes ahead can be found from bytes before
// dataEnd, and the line goes on; p moves to the next value's byte. blocks carries the run bytes found from
// one line to the next.
// Returns the position reached in the line, as UnpackBlocks does. AVX2 only: call when CurrentKernels()
// is Avx2 or more.
INT UnpackChunksAvx2(const BYTE*& p, const BYTE* chunksEnd, const BYTE* dataEnd, BYTE* out, INT bytesPerLine,
                     RunBlocks& blocks);

}  // namespace fennic::pcx

// The vector kernels of the PCX decoder (private to it), chosen at run time from what the processor has;
// tests and benchmarks may ask for fewer, to run every path on one machine.
#pragma once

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

// Unpacks a line from a value's byte in chunks of 16 bytes while a chunk starts before chunksEnd (which
// leaves 17 bytes readable from any chunk start), the run bytes ahead can be found from bytes before
// dataEnd, and the line goes on; p moves to the next value's byte.
// Returns the position reached in the line, as UnpackBlocks does. AVX2 only: call when CurrentKernels()
// is Avx2 or more.
INT UnpackChunksAvx2(const BYTE*& p, const BYTE* chunksEnd, const BYTE* dataEnd, BYTE* out, INT bytesPerLine);

}  // namespace fennic::pcx

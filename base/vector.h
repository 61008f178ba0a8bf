// SPDX-License-Identifier: MIT
#pragma once

// QUILLMAR_SSE2 is defined where the vector paths are built: with SSE2, which
// every x86-64 processor has, unless QUILLMAR_NO_VECTOR asks for the scalar
// code throughout, as a processor without it would run. Every vector path has
// a scalar one beside it that gives the same results.
#if defined(__SSE2__) && !defined(QUILLMAR_NO_VECTOR)
#define QUILLMAR_SSE2 1
#include <emmintrin.h>
#endif

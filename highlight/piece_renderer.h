// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_sink.h"
#include "highlight/code_renderer.h"
#include "highlight/highlighter.h"
#include "highlight/word_list.h"

namespace quillmar {

// Pieces of at most about this size are rendered by one thread each.
inline constexpr std::size_t kPieceSize = std::size_t{1} << 18;

// The highlighted source between the block's first and last lines, as
// RenderCode writes it, made by up to options.Threads threads for out. Errors
// of out and of the threads pass through, once every thread has stopped.
// False, with nothing written, when no thread could be started. The source is
// cut into pieces at line starts; each thread scans a piece as if a statement
// began there, outside any comment or string, which is what is found at most
// line starts. A piece whose start the piece before did not end at in that
// state is rendered again from where it did, so the bytes are always those
// of one scan. Each thread writes the pieces it renders to out, in order and
// never two threads at once; a piece per thread is held in memory.
bool RenderPieces(TLanguage language, std::string_view source, const TWordTable& words,
                  const TRenderStyle& style, TByteSink& out, const TSourceOptions& options);

}  // namespace quillmar

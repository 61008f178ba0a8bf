// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace quillmar {

// Asks the system to back a large buffer that is about to be written from
// start to end with 2 MB pages: fresh memory costs a page fault and a cleared
// page per 4 KB otherwise, which for a large text costs more than the
// highlighting itself. A hint only; small buffers are left alone.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace quillmar

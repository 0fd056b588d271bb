// The headless display: memory surfaces, injected faults and captured frames.
#include "platform/backend/headless/headlessDisplayWindow.h"

namespace fennic::backend::headless_detail {

void DisplayNoteFocus(const Window*, bool) {}

void DisplayNoteWindowGone(const Window*) {}

}  // namespace fennic::backend::headless_detail

// Setting the WAVE reader's failure reason (read back with WaveFileFailureReason and WaveFileFailureText).
#pragma once

#include <string>

namespace fennic::wave {

// code is a short constant word ("nodata"); text the phrase a message prints ("it has no data chunk").
void SetFailure(const char* code, std::string text);
void ClearFailure();

}  // namespace fennic::wave

// The WAVE reader's failure reason: the last refusal on each thread, as a short code and a phrase.
#include "sound/fxWaveReason.h"

#include <utility>

#include "sound/fxWave.h"

namespace {

struct Failure {
    const char* code = "";
    std::string text;
};

Failure& ThisThread()
{
    thread_local Failure failure;
    return failure;
}

}  // namespace

namespace fennic::wave {

void SetFailure(const char* code, std::string text)
{
    Failure& failure = ThisThread();
    failure.code = code;
    failure.text = std::move(text);
}

void ClearFailure() { SetFailure("", {}); }

}  // namespace fennic::wave

const char* WaveFileFailureReason() { return ThisThread().code; }

const char* WaveFileFailureText() { return ThisThread().text.c_str(); }

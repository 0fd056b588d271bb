// The headless run's capture: every presented frame as a PNG file and the whole mix as a WAVE file.
#pragma once

#include <string>

// Starts capturing into folder (made if missing). False with the reason when the folder cannot be used.
bool StartShowCapture(const std::string& folder, std::string* error);
// Writes folder/audio.wav from what the sound device mixed, and stops the frame capture. False with
// the reason when the sound or any frame could not be written.
bool FinishShowCapture(const std::string& folder, std::string* error);
// Stops capturing and writes nothing: a show that never started leaves what the folder held.
void AbandonShowCapture();

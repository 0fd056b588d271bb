// The capture of a headless run, above the backend: presented frames as RGB pictures and numbered PNG
// files, and the whole mix as a WAVE file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/headlessControl.h"

// --- the show's capture (the program's --capture) ---

// Starts capturing into folder (made if missing). False with the reason when the folder cannot be used.
bool StartShowCapture(const std::string& folder, std::string* error);
// Writes folder/audio.wav from what the sound device mixed, and stops the frame capture. False with
// the reason when the sound or any frame could not be written.
bool FinishShowCapture(const std::string& folder, std::string* error);
// Stops capturing and writes nothing: a show that never started leaves what the folder held.
void AbandonShowCapture();

// --- frames ---

// The frame as width x height x 3 bytes (red, green, blue): each channel shifted up to 8 bits,
// its low bits zero, as the split table widens it.
std::vector<std::uint8_t> FrameToRgb(const fennic::backend::headless::Frame& frame);
bool WriteFramePng(const fennic::backend::headless::Frame& frame, const std::string& path);

// Writes each present as FOLDER/frame-NNNNN.png, NNNNN counting from 00000 at this call, through the
// headless display's frame listener (which it takes over). False (and no capture) when the folder
// cannot be made.
bool StartFrameCapture(const std::string& folder, std::string* error = nullptr);
// Ends the frame capture and gives back the listener. Returns how many frames could not be written;
// the first of them was reported on stderr.
std::uint32_t StopFrameCapture();

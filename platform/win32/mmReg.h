// Wave format records and format tags shared by the WAVE module and the sound stand-in.
#pragma once

#include "platform/win32/comBase.h"
#include "platform/win32/winTypes.h"

constexpr WORD WAVE_FORMAT_UNKNOWN = 0x0000;
constexpr WORD WAVE_FORMAT_PCM = 0x0001;
constexpr WORD WAVE_FORMAT_ADPCM = 0x0002;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr WORD WAVE_FORMAT_ALAW = 0x0006;
constexpr WORD WAVE_FORMAT_MULAW = 0x0007;
constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x0011;
constexpr WORD WAVE_FORMAT_GSM610 = 0x0031;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x0055;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The records are stored as they lie in a file: 18 and 40 bytes, no tail padding.
#pragma pack(push, 2)

// The part every format has; what the "fmt " chunk of a PCM file holds.
struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};

struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};

// Followed in memory by cbSize bytes that belong to the format.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* PWAVEFORMATEX;
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

// WAVE_FORMAT_EXTENSIBLE: cbSize is 22 and the real format is named by SubFormat.
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    union {
        WORD wValidBitsPerSample;
        WORD wSamplesPerBlock;
        WORD wReserved;
    } Samples;
    DWORD dwChannelMask;
    GUID SubFormat;
};
typedef WAVEFORMATEXTENSIBLE* PWAVEFORMATEXTENSIBLE;

#pragma pack(pop)

// Plain PCM keeps each sample in whole bytes, the channels of a frame side by side.
constexpr WORD PcmBlockAlign(WORD nChannels, WORD wBitsPerSample)
{
    return static_cast<WORD>(nChannels * ((wBitsPerSample + 7) / 8));
}

// The record of plain PCM; the block size and byte rate follow from the rest.
constexpr WAVEFORMATEX PcmWaveFormat(WORD nChannels, DWORD nSamplesPerSec, WORD wBitsPerSample)
{
    const WORD block = PcmBlockAlign(nChannels, wBitsPerSample);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, nChannels, nSamplesPerSec, nSamplesPerSec * block, block, wBitsPerSample, 0};
}

static_assert(sizeof(WAVEFORMAT) == 14);
static_assert(sizeof(PCMWAVEFORMAT) == 16);
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

// Speaker bits of dwChannelMask.
constexpr DWORD SPEAKER_FRONT_LEFT = 0x1;
constexpr DWORD SPEAKER_FRONT_RIGHT = 0x2;
constexpr DWORD SPEAKER_FRONT_CENTER = 0x4;
constexpr DWORD SPEAKER_LOW_FREQUENCY = 0x8;
constexpr DWORD SPEAKER_BACK_LEFT = 0x10;
constexpr DWORD SPEAKER_BACK_RIGHT = 0x20;

// Sub-formats of the extensible record: the format tag in Data1, then a fixed tail.
constexpr GUID KSDATAFORMAT_SUBTYPE_PCM = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

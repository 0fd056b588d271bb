// Secondary buffers: creation checks, locks with a wrapping second region, play control, notifications.
#include "platform/dsound/dsBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dsound/ds3DBuffer.h"
#include "platform/dsound/dsControls.h"

namespace fennic::dsound {

HRESULT CheckPcmFormat(const WAVEFORMATEX* format, WAVEFORMATEX* plain)
{
    if (!format)
        return DSERR_INVALIDPARAM;
    WAVEFORMATEX pcm = *format;
    pcm.cbSize = 0;
    if (format->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        // Other programs write 8- and 16-bit mono and stereo this way too (ffmpeg and sox do for some
        // files); with PCM samples in full containers it is plain PCM, whatever the speakers are called.
        if (format->cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX))
            return DSERR_BADFORMAT;
        const auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
        const WORD valid = extensible->Samples.wValidBitsPerSample;
        if (!(extensible->SubFormat == KSDATAFORMAT_SUBTYPE_PCM) || valid == 0 || valid > format->wBitsPerSample)
            return DSERR_BADFORMAT;
        pcm.wFormatTag = WAVE_FORMAT_PCM;
    }
    if (pcm.wFormatTag != WAVE_FORMAT_PCM || (pcm.nChannels != 1 && pcm.nChannels != 2) ||
        (pcm.wBitsPerSample != 8 && pcm.wBitsPerSample != 16) || pcm.nSamplesPerSec < DSBFREQUENCY_MIN ||
        pcm.nSamplesPerSec > DSBFREQUENCY_MAX || pcm.nBlockAlign != PcmBlockAlign(pcm.nChannels, pcm.wBitsPerSample))
        return DSERR_BADFORMAT;
    if (plain)
        *plain = pcm;
    return DS_OK;
}

HRESULT SecondaryBuffer::Create(const DSBUFFERDESC& desc, SecondaryBuffer** buffer)
{
    WAVEFORMATEX format;
    HRESULT result = CheckPcmFormat(desc.lpwfxFormat, &format);
    if (FAILED(result))
        return result;
    if (desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX ||
        desc.dwBufferBytes < desc.lpwfxFormat->nBlockAlign)
        return DSERR_INVALIDPARAM;
    if ((desc.dwFlags & DSBCAPS_LOCHARDWARE) && (desc.dwFlags & DSBCAPS_LOCSOFTWARE))
        return DSERR_INVALIDPARAM;
    if (desc.dwFlags & DSBCAPS_LOCHARDWARE)
        return DSERR_UNSUPPORTED;  // everything is mixed in software here
    try {
        auto memory = std::make_shared<SoundMemory>();
        memory->bytes = {static_cast<std::uint8_t*>(large_block::Allocate(desc.dwBufferBytes, true)),
                         SoundMemory::Free{desc.dwBufferBytes}};
        if (!memory->bytes)
            return DSERR_OUTOFMEMORY;
        memory->size = desc.dwBufferBytes;
        if (format.wBitsPerSample == 8)
            std::memset(memory->bytes.get(), 0x80, desc.dwBufferBytes);
        *buffer = new SecondaryBuffer(Mixer::Shared(), desc.dwFlags, format, std::move(memory));
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

SecondaryBuffer::SecondaryBuffer(Mixer& mixer, DWORD flags, const WAVEFORMATEX& format,
                                 std::shared_ptr<SoundMemory> memory)
    : m_mixer(mixer), m_flags(flags), m_format(format), m_size(memory->size)
{
    m_voice.layout.channels = format.nChannels;
    m_voice.layout.bits = format.wBitsPerSample;
    m_voice.layout.blockAlign = format.nBlockAlign;
    m_voice.frames = memory->size / format.nBlockAlign;
    m_voice.frequency = format.nSamplesPerSec;
    m_voice.memory = std::move(memory);
    m_voice.gains.Jump(1.0f, 1.0f);
    if (flags & DSBCAPS_CTRL3D)
        m_3d = std::make_unique<Sound3DBuffer>(static_cast<IDirectSoundBuffer&>(*this), m_mixer, m_voice,
                                               (flags & DSBCAPS_MUTE3DATMAXDISTANCE) != 0);
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_mixer.AddVoice(&m_voice);
}

SecondaryBuffer::~SecondaryBuffer()
{
    m_3d.reset();
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_mixer.RemoveVoice(&m_voice);
}

HRESULT SecondaryBuffer::Duplicate(SecondaryBuffer** duplicate)
{
    std::shared_ptr<SoundMemory> memory;
    Voice controls;
    {
        std::lock_guard<std::mutex> guard(m_mixer.Lock());
        if (m_voice.lost)
            return DSERR_BUFFERLOST;
        memory = m_voice.memory;
        controls.frequency = m_voice.frequency;
        controls.volume = m_voice.volume;
        controls.pan = m_voice.pan;
    }
    SecondaryBuffer* copy;
    try {
        copy = new SecondaryBuffer(m_mixer, m_flags, m_format, std::move(memory));
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    {
        std::lock_guard<std::mutex> guard(m_mixer.Lock());
        copy->m_voice.frequency = controls.frequency;
        copy->m_voice.volume = controls.volume;
        copy->m_voice.pan = controls.pan;
        copy->m_voice.UpdateGains(0);
    }
    *duplicate = copy;
    return DS_OK;
}

void* SecondaryBuffer::Find(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDirectSoundBuffer)
        return static_cast<IDirectSoundBuffer*>(this);
    if (riid == IID_IDirectSoundNotify && (m_flags & DSBCAPS_CTRLPOSITIONNOTIFY))
        return static_cast<IDirectSoundNotify*>(this);
    if (riid == IID_IDirectSound3DBuffer && m_3d)
        return static_cast<IDirectSound3DBuffer*>(m_3d.get());
    return nullptr;
}

HRESULT SecondaryBuffer::GetCaps(LPDSBCAPS caps)
{
    if (!caps || caps->dwSize != sizeof(DSBCAPS))
        return DSERR_INVALIDPARAM;
    caps->dwFlags = (m_flags & ~DSBCAPS_LOCHARDWARE) | DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = m_size;
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

DWORD SecondaryBuffer::WriteLead() const
{
    // About 15 ms ahead of the play cursor: what the mixer may already have looked at.
    DWORD frames = std::max<DWORD>(4, m_voice.frequency * 15 / 1000);
    DWORD bytes = frames * m_format.nBlockAlign;
    return std::min<DWORD>(bytes, (m_voice.frames > 1 ? m_voice.frames - 1 : 0) * m_format.nBlockAlign);
}

HRESULT SecondaryBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor)
{
    if (!playCursor && !writeCursor)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    DWORD play = m_voice.PlayByte();
    if (playCursor)
        *playCursor = play;
    if (writeCursor)
        *writeCursor = m_voice.playing ? (play + WriteLead()) % m_size : play;
    return DS_OK;
}

HRESULT SecondaryBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten)
{
    return CopyFormat(m_format, format, sizeAllocated, sizeWritten);
}

HRESULT SecondaryBuffer::GetVolume(LPLONG volume)
{
    return ReadControl(volume, m_flags, DSBCAPS_CTRLVOLUME, m_mixer.Lock(), m_voice.volume);
}

HRESULT SecondaryBuffer::GetPan(LPLONG pan)
{
    return ReadControl(pan, m_flags, DSBCAPS_CTRLPAN, m_mixer.Lock(), m_voice.pan);
}

HRESULT SecondaryBuffer::GetFrequency(LPDWORD frequency)
{
    return ReadControl(frequency, m_flags, DSBCAPS_CTRLFREQUENCY, m_mixer.Lock(), m_voice.frequency);
}

HRESULT SecondaryBuffer::GetStatus(LPDWORD status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    DWORD value = 0;
    if (m_voice.playing)
        value |= DSBSTATUS_PLAYING | (m_voice.looping ? DSBSTATUS_LOOPING : 0);
    if (m_voice.lost)
        value |= DSBSTATUS_BUFFERLOST;
    *status = value;
    return DS_OK;
}

HRESULT SecondaryBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) { return DSERR_ALREADYINITIALIZED; }

HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2,
                              LPDWORD bytes2, DWORD flags)
{
    if (!audio1 || !bytes1 || (audio2 && !bytes2))
        return DSERR_INVALIDPARAM;
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = m_size;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    if (flags & DSBLOCK_FROMWRITECURSOR) {
        DWORD play = m_voice.PlayByte();
        offset = m_voice.playing ? (play + WriteLead()) % m_size : play;
    }
    if (offset >= m_size || bytes == 0 || bytes > m_size)
        return DSERR_INVALIDPARAM;
    if (m_voice.lost)
        return DSERR_BUFFERLOST;
    // The fading tail must not read what is about to be written.
    m_voice.CancelTail();
    std::uint8_t* base = m_voice.memory->bytes.get();
    DWORD first = std::min(bytes, m_size - offset);
    *audio1 = base + offset;
    *bytes1 = first;
    if (audio2) {
        *audio2 = bytes > first ? base : nullptr;
        *bytes2 = bytes - first;
    }
    return DS_OK;
}

HRESULT SecondaryBuffer::Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2)
{
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    const auto base = reinterpret_cast<std::uintptr_t>(m_voice.memory->bytes.get());
    auto inside = [&](LPVOID pointer, DWORD count) {
        const auto p = reinterpret_cast<std::uintptr_t>(pointer);
        return p >= base && p <= base + m_size && count <= base + m_size - p;
    };
    if (!audio1 || !inside(audio1, bytes1) || (audio2 && !inside(audio2, bytes2)) || (!audio2 && bytes2 != 0))
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT SecondaryBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    if (m_voice.lost)
        return DSERR_BUFFERLOST;
    m_voice.Start((flags & DSBPLAY_LOOPING) != 0, m_mixer.RampFrames());
    return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD newPosition)
{
    if (newPosition >= m_size)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    DWORD frame = newPosition / m_format.nBlockAlign;
    m_voice.SetPosition(frame < m_voice.frames ? frame : 0, m_mixer.RampFrames());
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFormat(LPCWAVEFORMATEX) { return DSERR_INVALIDCALL; }

// A buffer without a control plays at the control's neutral value; setting just that value is
// accepted, so a caller that sets full volume on every buffer works on one made without volume control.
HRESULT SecondaryBuffer::SetVolume(LONG volume)
{
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return volume == DSBVOLUME_MAX ? DS_OK : DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_voice.volume = volume;
    m_voice.UpdateGains(m_mixer.RampFrames());
    return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(LONG pan)
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return pan == DSBPAN_CENTER ? DS_OK : DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_voice.pan = pan;
    m_voice.UpdateGains(m_mixer.RampFrames());
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD frequency)
{
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY))
        return frequency == DSBFREQUENCY_ORIGINAL || frequency == m_format.nSamplesPerSec ? DS_OK
                                                                                       : DSERR_CONTROLUNAVAIL;
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = m_format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_voice.frequency = frequency;
    return DS_OK;
}

HRESULT SecondaryBuffer::Stop()
{
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_voice.Stop(m_mixer.RampFrames());
    return DS_OK;
}

HRESULT SecondaryBuffer::Restore()
{
    {
        std::lock_guard<std::mutex> guard(m_mixer.Lock());
        if (!m_voice.lost)
            return DS_OK;
    }
    if (!m_mixer.ReviveDevice())
        return DSERR_BUFFERLOST;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_voice.lost = false;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions)
{
    if (count > 0 && !positions)
        return DSERR_INVALIDPARAM;
    std::vector<PositionEvent> entries;
    try {
        entries.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            const DSBPOSITIONNOTIFY& entry = positions[i];
            if (!entry.hEventNotify || (entry.dwOffset != DSBPN_OFFSETSTOP && entry.dwOffset >= m_size))
                return DSERR_INVALIDPARAM;
            entries.push_back({entry.dwOffset, entry.hEventNotify});
        }
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    if (m_voice.playing)
        return DSERR_INVALIDCALL;
    m_voice.notifications.swap(entries);
    return DS_OK;  // the old list is freed after the lock is left, with entries
}

}  // namespace fennic::dsound

// FxDSBuffer against a scripted sound API: the calls it makes, in order, and what a failing call leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/debugOutput.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxDSBuffer.h"
#include "tests/support/soundTestSupport.h"

namespace fennic::test {
namespace {

constexpr HRESULT kRefused = MakeFailure(0x878, 999);

// What the fakes were asked, and which call (by name) fails with kRefused.
struct Script {
    std::vector<std::string> log;
    std::string failing;
    DWORD capsFlags = DSBCAPS_LOCSOFTWARE;
    DWORD status = 0;

    HRESULT Call(const std::string& name, const std::string& args = "")
    {
        log.push_back(name + "(" + args + ")");
        return name == failing ? kRefused : DS_OK;
    }
};

class FakeBuffer final : public IDirectSoundBuffer {
public:
    FakeBuffer(Script& script, DWORD bytes) : memory(bytes, 0), m_script(script) {}

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        m_script.Call("Release");
        return --m_refs;
    }

    HRESULT GetCaps(LPDSBCAPS caps) override
    {
        HRESULT result = m_script.Call("GetCaps", std::to_string(caps->dwSize));
        if (SUCCEEDED(result))
            caps->dwFlags = m_script.capsFlags;
        return result;
    }
    HRESULT GetCurrentPosition(LPDWORD, LPDWORD) override { return m_script.Call("GetCurrentPosition"); }
    HRESULT GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return m_script.Call("GetFormat"); }
    HRESULT GetVolume(LPLONG volume) override
    {
        *volume = -1234;
        return m_script.Call("GetVolume");
    }
    HRESULT GetPan(LPLONG) override { return m_script.Call("GetPan"); }
    HRESULT GetFrequency(LPDWORD) override { return m_script.Call("GetFrequency"); }
    HRESULT GetStatus(LPDWORD status) override
    {
        *status = m_script.status;
        return m_script.Call("GetStatus");
    }
    HRESULT Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return m_script.Call("Initialize"); }
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                 DWORD flags) override
    {
        HRESULT result = m_script.Call("Lock", std::to_string(offset) + ", " + std::to_string(bytes) + ", " +
                                                   (audio2 && bytes2 ? "both" : "one") + ", " +
                                                   std::to_string(flags));
        if (SUCCEEDED(result)) {
            *audio1 = memory.data();
            *bytes1 = bytes;
            *audio2 = nullptr;
            *bytes2 = 0;
        }
        return result;
    }
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override
    {
        return m_script.Call("Play", std::to_string(reserved) + ", " + std::to_string(priority) + ", " +
                                         std::to_string(flags));
    }
    HRESULT SetCurrentPosition(DWORD position) override
    {
        return m_script.Call("SetCurrentPosition", std::to_string(position));
    }
    HRESULT SetFormat(LPCWAVEFORMATEX) override { return m_script.Call("SetFormat"); }
    HRESULT SetVolume(LONG volume) override { return m_script.Call("SetVolume", std::to_string(volume)); }
    HRESULT SetPan(LONG pan) override { return m_script.Call("SetPan", std::to_string(pan)); }
    HRESULT SetFrequency(DWORD) override { return m_script.Call("SetFrequency"); }
    HRESULT Stop() override { return m_script.Call("Stop"); }
    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) override
    {
        return m_script.Call("Unlock", std::string(audio1 == memory.data() ? "region" : "elsewhere") + ", " +
                                           std::to_string(bytes1) + ", " + (audio2 ? "second" : "none") + ", " +
                                           std::to_string(bytes2));
    }
    HRESULT Restore() override { return m_script.Call("Restore"); }

    std::vector<std::uint8_t> memory;

private:
    Script& m_script;
    ULONG m_refs = 1;
};

class FakeSound final : public IDirectSound {
public:
    explicit FakeSound(Script& script) : m_script(script) {}

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override
    {
        *buffer = nullptr;
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%X", desc->dwFlags);
        HRESULT result =
            m_script.Call("CreateSoundBuffer", std::to_string(desc->dwSize) + ", " + flags + ", " +
                                                   std::to_string(desc->dwBufferBytes) + ", " +
                                                   (desc->lpwfxFormat ? "format" : "no format") +
                                                   (outer ? ", outer" : ""));
        if (SUCCEEDED(result))
            *buffer = Make(desc->dwBufferBytes);
        return result;
    }
    HRESULT GetCaps(LPDSCAPS) override { return m_script.Call("GetCaps"); }
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override
    {
        *duplicate = nullptr;
        HRESULT result = m_script.Call("DuplicateSoundBuffer");
        if (SUCCEEDED(result))
            *duplicate = Make(static_cast<DWORD>(static_cast<FakeBuffer*>(original)->memory.size()));
        return result;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return m_script.Call("SetCooperativeLevel"); }
    HRESULT Compact() override { return DS_OK; }
    HRESULT GetSpeakerConfig(LPDWORD) override { return DS_OK; }
    HRESULT SetSpeakerConfig(DWORD) override { return DS_OK; }
    HRESULT Initialize(const GUID*) override { return DS_OK; }

    FakeBuffer* Last() const { return m_buffers.empty() ? nullptr : m_buffers.back().get(); }

private:
    FakeBuffer* Make(DWORD bytes)
    {
        m_buffers.push_back(std::make_unique<FakeBuffer>(m_script, bytes));
        return m_buffers.back().get();
    }

    Script& m_script;
    std::vector<std::unique_ptr<FakeBuffer>> m_buffers;  // kept until the end, so late calls stay safe
};

class FxDSBufferCalls : public testing::Test {
protected:
    void SetUp() override
    {
        m_device.m_pDS = &m_sound;
        m_samples = Samples16({1, -2, 3, -4, 5, -6, 7, -8});
        m_path = m_dir.File("calls.wav");
        WriteWave(m_path, PcmFormat(2, 16, 22050), m_samples);
    }
    void TearDown() override
    {
        m_buffer.Release();
        m_device.m_pDS = nullptr;  // the fake is not the device's to release
    }

    // The log of a successful load of the test file.
    std::vector<std::string> LoadCalls() const
    {
        const std::string n = std::to_string(m_samples.size());
        return {"CreateSoundBuffer(20, 0xE2, " + n + ", format)", "GetCaps(20)", "Lock(0, " + n + ", both, 0)",
                "Unlock(region, " + n + ", none, 0)", "SetVolume(0)"};
    }

    Script m_script;
    FakeSound m_sound{m_script};
    FxDS m_device;
    ScratchDir m_dir;
    std::string m_path;
    std::vector<std::uint8_t> m_samples;
    FxDSBuffer m_buffer;
};

TEST_F(FxDSBufferCalls, LoadMakesItsCallsInOrderAndStopsAtTheFirstFailure)
{
    const std::vector<std::string> all = LoadCalls();
    const char* steps[] = {"CreateSoundBuffer", "GetCaps", "Lock", "Unlock", "SetVolume", ""};
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE(steps[k][0] ? steps[k] : "no failure");
        m_buffer.Release();
        m_script.log.clear();
        m_script.failing = steps[k];
        const std::size_t blocksBefore = global_memory::LiveBlocks();
        const BOOL loaded = m_buffer.Load(&m_device, m_path.c_str());
        const bool fails = steps[k][0] != '\0';
        EXPECT_EQ(fails ? FALSE : TRUE, loaded);
        EXPECT_EQ(fails ? kRefused : DS_OK, m_buffer.m_hResult);
        const std::size_t made = fails ? k + 1 : all.size();
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + made), m_script.log);
        // Only the format block stays, on success and on failure alike.
        EXPECT_NE(nullptr, m_buffer.m_pwfx);
        EXPECT_EQ(nullptr, m_buffer.m_pbData);
        EXPECT_EQ(blocksBefore + 1, global_memory::LiveBlocks());
        EXPECT_EQ(&m_device, m_buffer.m_pDevice);
        EXPECT_EQ(m_samples.size(), m_buffer.m_cbSize);
        if (!fails) {
            EXPECT_EQ(m_samples, m_sound.Last()->memory);
        }
    }
}

TEST_F(FxDSBufferCalls, AHardwareBufferIsNeverDuplicated)
{
    struct Case {
        DWORD caps;
        BOOL hardware;
    } cases[] = {{DSBCAPS_LOCHARDWARE | DSBCAPS_STATIC, TRUE}, {DSBCAPS_LOCSOFTWARE | DSBCAPS_STATIC, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware ? "hardware" : "software");
        m_script.capsFlags = c.caps;
        ASSERT_TRUE(m_buffer.Load(&m_device, m_path.c_str()));
        EXPECT_EQ(c.hardware, m_buffer.IsHardware());

        m_script.capsFlags = DSBCAPS_LOCSOFTWARE;
        FxDSBuffer other;
        ASSERT_TRUE(other.Load(&m_device, m_path.c_str()));
        IDirectSoundBuffer* held = other.m_pDSB;
        m_script.log.clear();
        EXPECT_EQ(!c.hardware, other.Duplicate(&m_device, &m_buffer));
        if (c.hardware) {
            EXPECT_TRUE(m_script.log.empty()) << "refused before anything was released";
            EXPECT_EQ(held, other.m_pDSB);
        } else {
            EXPECT_EQ((std::vector<std::string>{"Stop()", "Release()", "DuplicateSoundBuffer()"}), m_script.log);
            EXPECT_FALSE(other.IsHardware());
        }
        other.Release();
    }
}

TEST_F(FxDSBufferCalls, PlayStopsAPlayingBufferAndReloadsALostOne)
{
    struct Case {
        const char* what;
        DWORD status;
        DWORD flags;
        std::vector<std::string> before;  // the calls ahead of a reload, if any
        bool reloads;
    } cases[] = {
        {"stopped", 0, DSBPLAY_LOOPING, {"GetStatus()"}, false},
        {"playing", DSBSTATUS_PLAYING, 0, {"GetStatus()", "Stop()"}, false},
        {"lost", DSBSTATUS_BUFFERLOST, 0, {"GetStatus()"}, true},
        {"playing and lost", DSBSTATUS_PLAYING | DSBSTATUS_BUFFERLOST, DSBPLAY_LOOPING, {"GetStatus()", "Stop()"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_script.status = 0;
        ASSERT_TRUE(m_buffer.Load(&m_device, m_path.c_str()));
        m_script.log.clear();
        m_script.status = c.status;
        trace::Capture trace;
        EXPECT_TRUE(m_buffer.Play(c.flags));
        std::vector<std::string> expected = c.before;
        if (c.reloads) {
            expected.push_back("Stop()");
            expected.push_back("Release()");
            for (const std::string& call : LoadCalls())
                expected.push_back(call);
        }
        expected.push_back("Play(0, 0, " + std::to_string(c.flags) + ")");
        EXPECT_EQ(expected, m_script.log);
        EXPECT_EQ(c.reloads ? "Fennic> DirectSoundBuffer is lost. Filename is " + m_path + ".\n" : "",
                  trace.Text());
    }

    // A failing status read ends Play before anything else.
    m_script.status = 0;
    m_script.log.clear();
    m_script.failing = "GetStatus";
    EXPECT_FALSE(m_buffer.Play(0));
    EXPECT_EQ(kRefused, m_buffer.m_hResult);
    EXPECT_EQ(std::vector<std::string>{"GetStatus()"}, m_script.log);
    // A failing play is reported.
    m_script.failing = "Play";
    EXPECT_FALSE(m_buffer.Play(0));
    EXPECT_EQ(kRefused, m_buffer.m_hResult);
}

TEST_F(FxDSBufferCalls, StopRewindsWhateverTheCallsSayAndReleaseStopsFirst)
{
    ASSERT_TRUE(m_buffer.Load(&m_device, m_path.c_str()));
    for (const char* failing : {"", "Stop", "SetCurrentPosition"}) {
        SCOPED_TRACE(failing);
        m_script.failing = failing;
        m_script.log.clear();
        EXPECT_TRUE(m_buffer.Stop());
        EXPECT_EQ((std::vector<std::string>{"Stop()", "SetCurrentPosition(0)"}), m_script.log);
        EXPECT_EQ(DS_OK, m_buffer.m_hResult) << "the results of the stop are not kept";
    }
    m_script.failing.clear();
    m_script.log.clear();
    m_buffer.Release();
    EXPECT_EQ((std::vector<std::string>{"Stop()", "Release()"}), m_script.log);
    EXPECT_EQ(nullptr, m_buffer.m_pDSB);
    EXPECT_EQ(nullptr, m_buffer.m_pwfx);
    EXPECT_EQ(nullptr, m_buffer.m_pDevice);
    m_script.log.clear();
    m_buffer.Release();
    EXPECT_TRUE(m_script.log.empty()) << "a second release does nothing";
    EXPECT_FALSE(m_buffer.Stop());
}

}  // namespace
}  // namespace fennic::test

/*
 * Plays generated tones through a shared AudioEngine and checks how its eight slots are handed
 * out, freed and reused. playMusic returns a handle with the engine, the slot number and an alive
 * flag; the flag tells whether the slot still belongs to that playback, while isPlaying tells
 * whether it still sounds. The tests expect the lowest free slot, so the next slot number shows
 * whether an earlier one was freed.
 */
#include "support/archivefiles.hpp"
#include "support/logcapture.hpp"
#include "support/tone.hpp"
#include "vek/common/audioengine.hpp"
#include "vek/core/resexception.hpp"
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using vek::cmn::AudioEngine;
using vek::cmn::MusicHandle;
using zelmo::test::LogCapture;
using zelmo::test::TempDir;

namespace {

class ThreadedAudio : public ::testing::Test
{
protected:
    using Engine = vek::core::WeakSingleton<AudioEngine>;

    ThreadedAudio()
    {
        // The long tone serves playbacks that must still run when checked, the short one those
        // that must end by themselves.
        zelmo::test::writeTone(m_dir / "long.wav", 30.0);
        zelmo::test::writeTone(m_dir / "short.wav", 0.05);
    }

    // Waits, on the audio library's threads, for a playback to end by itself.
    bool waitUntilStopped(const MusicHandle& handle)
    {
        // The limit turns a playback that never ends into a failed test instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_engine->isPlaying(handle)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Members are destroyed in reverse order, so the engine's pointer goes before the folder with
    // the sounds and the log capture.
    LogCapture m_log;  // the resource manager's lines go to a temporary file
    TempDir m_dir;
    Engine::Ptr m_engine{vek::core::acquire};
};

}  // namespace

TEST_F(ThreadedAudio, EightSlotsThenTheNullHandle)
{
    std::vector<MusicHandle> handles;
    for (int i = 0; i < 9; ++i) {
        handles.push_back(m_engine->playMusic(m_dir / "long.wav"));
    }
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(handles[i].engine, &m_engine.get());
        EXPECT_EQ(handles[i].slot, i);
        ASSERT_TRUE(handles[i].alive);
        EXPECT_TRUE(handles[i].alive->load());
        EXPECT_TRUE(m_engine->isPlaying(handles[i]));
    }
    // The ninth call finds slots 0 to 7 taken and gets a handle without engine or flag; it does
    // not throw.
    EXPECT_EQ(handles[8].engine, nullptr);
    EXPECT_EQ(handles[8].slot, -1);
    EXPECT_FALSE(handles[8].alive);
}

TEST_F(ThreadedAudio, AFinishedSlotIsReusedAndItsOldHandleLosesIt)
{
    const MusicHandle first = m_engine->playMusic(m_dir / "short.wav");
    ASSERT_EQ(first.slot, 0);
    const MusicHandle busy = m_engine->playMusic(m_dir / "long.wav");
    ASSERT_EQ(busy.slot, 1);
    ASSERT_TRUE(waitUntilStopped(first));
    EXPECT_TRUE(first.alive->load()) << "the slot is still this playback's until it is given away";

    const MusicHandle again = m_engine->playMusic(m_dir / "short.wav");
    EXPECT_EQ(again.slot, 0);
    // Slot 0 now belongs to again, so the old handle's flag drops, while busy in slot 1 keeps its
    // own.
    EXPECT_FALSE(first.alive->load());
    EXPECT_TRUE(again.alive->load());
    EXPECT_TRUE(busy.alive->load());
}

TEST_F(ThreadedAudio, FailuresLeaveTheSlotFree)
{
    try {
        m_engine->playMusic(m_dir / "missing.wav");
        ADD_FAILURE() << "a sound that cannot be loaded must throw";
    } catch (const vek::cmn::ResException& e) {
        EXPECT_EQ(std::string(e.what()), "CheckedPtr: Null pointer dereferenced.");
    }

    zelmo::test::writeFile(m_dir / "noise.wav", "this is no sound file");
    // Unlike a missing file, one that cannot be decoded does not throw; isPlaying shows that
    // nothing sounds.
    const MusicHandle undecodable = m_engine->playMusic(m_dir / "noise.wav");
    EXPECT_EQ(undecodable.slot, 0) << "the handle comes back as for a success";
    EXPECT_FALSE(m_engine->isPlaying(undecodable));

    const MusicHandle played = m_engine->playMusic(m_dir / "long.wav");
    EXPECT_EQ(played.slot, 0) << "neither failure kept the slot busy";
    EXPECT_TRUE(m_engine->isPlaying(played));
}

TEST_F(ThreadedAudio, MutedItStartsNothingAndMutingStopsWhatPlays)
{
    const MusicHandle playing = m_engine->playMusic(m_dir / "long.wav");
    ASSERT_TRUE(m_engine->isPlaying(playing));

    m_engine->setMuted(true);
    EXPECT_TRUE(m_engine->isMuted());
    EXPECT_FALSE(m_engine->isPlaying(playing));
    const MusicHandle muted = m_engine->playMusic(m_dir / "long.wav");
    EXPECT_EQ(muted.slot, -1);
    EXPECT_EQ(muted.engine, nullptr);

    m_engine->setMuted(false);
    const MusicHandle again = m_engine->playMusic(m_dir / "long.wav");
    // Muting ended the first playback, so slot 0 is free, and the call made while muted took none.
    EXPECT_EQ(again.slot, 0);
    EXPECT_TRUE(m_engine->isPlaying(again));
}

#include "support/tone.hpp"
#include "vek/common/soundplayer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using vek::cmn::SoundPlayer;

namespace {

constexpr std::int64_t kMs = 1000;

// A player on the suite's audio device (the null backend under ./test.sh) with a clock the
// test steps; the audio library plays on threads of its own.
class ThreadedSoundPlayer : public ::testing::Test
{
protected:
    ThreadedSoundPlayer() : m_player([this] { return m_now; })
    {
        std::string reason;
        EXPECT_TRUE(m_player.open(reason)) << reason;
    }

    // A sound of the given length; shots yield their voice, other sounds do not.
    int add(double seconds, bool yields)
    {
        const std::string bytes = zelmo::test::toneWav(seconds);
        return m_player.add(bytes.data(), bytes.size(), yields);
    }

    // The sound each voice plays, as the audio library sees it.
    std::vector<int> voices() const
    {
        std::vector<int> sounds;
        for (int v = 0; v < SoundPlayer::kVoices; ++v) {
            sounds.push_back(m_player.playing(v));
        }
        return sounds;
    }

    std::int64_t m_now = 1000 * kMs;
    SoundPlayer m_player;
};

}  // namespace

TEST_F(ThreadedSoundPlayer, TheSameSoundStartsAtMostOncePer50Ms)
{
    const int shot = add(30.0, true);
    const int kill = add(30.0, false);
    ASSERT_GE(shot, 0);
    ASSERT_GE(kill, 0);
    const struct
    {
        std::int64_t at;  // after the first start
        int sound;
        bool starts;
    } cases[] = {
        {0, shot, true},        {0, kill, true},  // another sound is not held back
        {1 * kMs, shot, false}, {50 * kMs - 1, shot, false},
        {50 * kMs, shot, true}, {60 * kMs, shot, false},  // counted from the latest start, not the first
        {99 * kMs, kill, true}, {100 * kMs, shot, true},
    };
    const std::int64_t first = m_now;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        m_now = first + c.at;
        EXPECT_EQ(m_player.play(c.sound) >= 0, c.starts);
    }
}

TEST_F(ThreadedSoundPlayer, WhenEveryVoiceIsBusyTheOldestShotGivesWay)
{
    const int shot = add(30.0, true);
    const int kill = add(30.0, false);
    const int other = add(30.0, false);
    // Voices 0-5 play kills and voices 6-11 shots, 50 ms apart: every voice busy.
    for (int v = 0; v < SoundPlayer::kVoices; ++v) {
        m_now += 50 * kMs;
        ASSERT_EQ(m_player.play(v < 6 ? kill : shot), v);
    }
    std::vector<int> expected = voices();
    ASSERT_EQ(expected[0], kill);
    ASSERT_EQ(expected[11], shot);

    // Any new sound takes the voice of the oldest shot, and only that voice.
    m_now += 50 * kMs;
    EXPECT_EQ(m_player.play(other), 6);
    expected[6] = other;
    EXPECT_EQ(voices(), expected);
    m_now += 50 * kMs;
    EXPECT_EQ(m_player.play(shot), 7);
    expected[7] = shot;
    EXPECT_EQ(voices(), expected);
}

TEST_F(ThreadedSoundPlayer, WithoutAShotToGiveWayANewSoundIsDropped)
{
    const int kill = add(30.0, false);
    const int life = add(30.0, false);
    for (int v = 0; v < SoundPlayer::kVoices; ++v) {
        m_now += 50 * kMs;
        ASSERT_EQ(m_player.play(kill), v);
    }
    m_now += 50 * kMs;
    EXPECT_EQ(m_player.play(life), -1);
    EXPECT_EQ(voices(), std::vector<int>(SoundPlayer::kVoices, kill));
}

TEST_F(ThreadedSoundPlayer, AVoiceIsFreeAgainOnceItsSoundHasEnded)
{
    const int blip = add(1.0, false);
    const int kill = add(30.0, false);
    const std::int64_t start = m_now;
    ASSERT_EQ(m_player.play(blip), 0);
    for (int v = 1; v < SoundPlayer::kVoices; ++v) {
        m_now += 50 * kMs;
        ASSERT_EQ(m_player.play(kill), v);
    }
    // Busy up to the end of the blip, free from then on.
    m_now = start + 1000 * kMs - 1;
    EXPECT_EQ(m_player.play(blip), -1);
    m_now = start + 1000 * kMs;
    EXPECT_EQ(m_player.play(blip), 0);
}

TEST_F(ThreadedSoundPlayer, MutingStopsEveryVoiceAndStartsNothing)
{
    const int shot = add(30.0, true);
    const int kill = add(30.0, false);
    ASSERT_EQ(m_player.play(shot), 0);
    ASSERT_EQ(m_player.play(kill), 1);

    m_player.setMuted(true);
    EXPECT_TRUE(m_player.isMuted());
    EXPECT_EQ(voices(), std::vector<int>(SoundPlayer::kVoices, -1));
    m_now += 100 * kMs;
    EXPECT_EQ(m_player.play(shot), -1);
    EXPECT_EQ(voices(), std::vector<int>(SoundPlayer::kVoices, -1));

    m_player.setMuted(false);
    EXPECT_EQ(m_player.play(shot), 0);
    EXPECT_EQ(m_player.playing(0), shot);
}

TEST_F(ThreadedSoundPlayer, BytesThatDoNotDecodeAddNoSound)
{
    const std::string junk = "this is no sound file";
    EXPECT_EQ(m_player.add(junk.data(), junk.size(), false), -1);
    const int kill = add(30.0, false);
    EXPECT_EQ(kill, 0) << "ids count decoded sounds only";
    EXPECT_EQ(m_player.play(1), -1);
    EXPECT_EQ(m_player.play(-1), -1);
    EXPECT_EQ(m_player.play(kill), 0);
}

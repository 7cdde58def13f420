#include "sounds.hpp"

#include "vek/core/mathconstants.hpp"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace assetgen {

namespace {

constexpr double kTwoPi = 2.0 * vek::core::kPi;
// Raised-cosine fades at both ends, so no sound starts or stops with a step.
constexpr double kFadeInSeconds = 0.005;
constexpr double kFadeOutSeconds = 0.03;
// -3 dBFS: Vorbis overshoots a peak by a fraction of a decibel, and the files must stay at or
// below -1 dBFS once decoded.
constexpr double kPeak = 0.708;

// White noise in [-1, 1] from a fixed seed, the same on every run.
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : m_state(seed) {}
    double next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t m_state;
};

// One-pole low-pass filter with its corner at `hz`.
class LowPass
{
public:
    explicit LowPass(double hz) : m_a(1.0 - std::exp(-kTwoPi * hz / kSampleRate)) {}
    double next(double x) { return m_y += m_a * (x - m_y); }
    void setCorner(double hz) { m_a = 1.0 - std::exp(-kTwoPi * hz / kSampleRate); }

private:
    double m_a;
    double m_y = 0.0;
};

// State-variable band-pass filter; q near 1 is wide, larger is narrower.
class BandPass
{
public:
    double next(double x, double hz, double q)
    {
        const double f = 2.0 * std::sin(vek::core::kPi * hz / kSampleRate);
        m_low += f * m_band;
        const double high = x - m_low - m_band / q;
        m_band += f * high;
        return m_band;
    }

private:
    double m_low = 0.0;
    double m_band = 0.0;
};

// An oscillator whose frequency may change every sample without a jump in phase.
class Oscillator
{
public:
    // Advances by one sample at `hz` and answers the phase in [0, 1).
    double step(double hz)
    {
        const double phase = m_phase;
        m_phase += hz / kSampleRate;
        m_phase -= std::floor(m_phase);
        return phase;
    }
    double sine(double hz) { return std::sin(kTwoPi * step(hz)); }
    double triangle(double hz)
    {
        const double p = step(hz);
        return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    }

private:
    double m_phase = 0.0;
};

// A sound of `seconds`, sample by sample from f(t); then faded and scaled to the peak.
std::vector<double> render(double seconds, const std::function<double(double)>& f)
{
    const auto n = static_cast<std::size_t>(seconds * kSampleRate);
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = f(static_cast<double>(i) / kSampleRate);
    }
    return out;
}

std::vector<sf::Int16> finish(std::vector<double> signal)
{
    const std::size_t n = signal.size();
    const auto fadeIn = static_cast<std::size_t>(kFadeInSeconds * kSampleRate);
    const auto fadeOut = static_cast<std::size_t>(kFadeOutSeconds * kSampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        double gain = 1.0;
        if (i < fadeIn) {
            gain *= 0.5 - 0.5 * std::cos(vek::core::kPi * static_cast<double>(i) / fadeIn);
        }
        const std::size_t left = n - 1 - i;
        if (left < fadeOut) {
            gain *= 0.5 - 0.5 * std::cos(vek::core::kPi * static_cast<double>(left) / fadeOut);
        }
        signal[i] *= gain;
    }
    double peak = 0.0;
    for (double x : signal) {
        peak = std::max(peak, std::abs(x));
    }
    const double scale = peak > 0.0 ? kPeak / peak : 0.0;
    std::vector<sf::Int16> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = static_cast<sf::Int16>(std::lround(signal[i] * scale * 32767.0));
    }
    return samples;
}

// A button click: a few milliseconds of bright noise and a 3 kHz tick.
std::vector<double> click()
{
    Noise noise(11);
    Oscillator tick;
    return render(0.05, [&](double t) {
        const double decay = std::exp(-t / 0.006);
        return decay * (0.6 * noise.next() + tick.sine(3000.0)) + 0.02 * tick.sine(3000.0);
    });
}

// The laser's zap: a tone sweeping down from 1.8 kHz to 450 Hz with its octave.
std::vector<double> laser()
{
    Oscillator tone;
    Oscillator octave;
    return render(0.2, [&](double t) {
        const double hz = 1800.0 * std::pow(0.25, t / 0.2);
        return (0.3 + 0.7 * std::exp(-t / 0.08)) * (tone.sine(hz) + 0.35 * octave.sine(2.0 * hz));
    });
}

// The chain laser's crackle: sparks of high noise over a faint electric buzz.
std::vector<double> chain()
{
    Noise noise(23);
    Noise sparks(29);
    LowPass smooth(9000.0);
    LowPass rumble(1500.0);
    Oscillator buzz;
    double spark = 0.0;
    return render(0.3, [&](double) {
        if (sparks.next() > 0.992) {
            spark = 1.0;
        }
        spark *= 0.992;
        const double hiss = noise.next();
        const double bright = smooth.next(hiss) - rumble.next(hiss);
        return (0.25 + spark) * bright + 0.08 * (buzz.step(2400.0) < 0.5 ? 1.0 : -1.0);
    });
}

// The slowing tower's whoosh: noise through a band that rises and falls, over a low hum.
std::vector<double> slow()
{
    Noise noise(37);
    BandPass band;
    Oscillator hum;
    const double length = 0.45;
    return render(length, [&](double t) {
        const double swell = std::sin(vek::core::kPi * t / length);
        const double hz = 350.0 + 500.0 * swell;
        return swell * (band.next(noise.next(), hz, 4.0) + 0.25 * hum.sine(160.0));
    });
}

// The splash tower's thump: a deep tone falling from 120 Hz to 40 Hz and a short dull blow.
std::vector<double> splash()
{
    Noise noise(41);
    LowPass dull(250.0);
    LowPass duller(250.0);
    Oscillator tone;
    return render(0.4, [&](double t) {
        const double hz = 40.0 + 80.0 * std::exp(-t / 0.05);
        const double blow = duller.next(dull.next(noise.next()));
        return std::exp(-t / 0.12) * tone.sine(hz) + 3.0 * std::exp(-t / 0.025) * blow;
    });
}

// A kill: a short pop, high then a fifth lower.
std::vector<double> kill()
{
    Oscillator tone;
    return render(0.18, [&](double t) {
        const double hz = t < 0.07 ? 990.0 : 660.0;
        const double since = t < 0.07 ? t : t - 0.07;
        return (0.25 + std::exp(-since / 0.04)) * (tone.sine(hz) + 0.2 * std::sin(3.0 * kTwoPi * hz * t));
    });
}

// A wave started: a horn call, a fifth rising, with a slight vibrato.
std::vector<double> wave()
{
    Oscillator tone;
    Oscillator vibrato;
    return render(0.5, [&](double t) {
        const double base = t < 0.18 ? 392.0 : 587.33;
        const double hz = base * (1.0 + 0.006 * vibrato.sine(6.0));
        const double p = tone.step(hz);
        return std::sin(kTwoPi * p) + 0.4 * std::sin(3.0 * kTwoPi * p) + 0.2 * std::sin(5.0 * kTwoPi * p);
    });
}

// A life lost: a buzzing tone gliding down an octave, with a tremolo.
std::vector<double> life()
{
    Oscillator tone;
    Oscillator tremolo;
    LowPass soften(2500.0);
    return render(0.45, [&](double t) {
        const double hz = 520.0 * std::pow(0.5, t / 0.45);
        const double saw = 2.0 * tone.step(hz) - 1.0;
        return (0.7 + 0.3 * tremolo.sine(12.0)) * soften.next(saw);
    });
}

// The end of a game: three falling notes, the last one held and dying away.
std::vector<double> gameOver()
{
    Oscillator tone;
    const double starts[] = {0.0, 0.4, 0.8};
    const double notes[] = {392.0, 311.13, 261.63};
    return render(1.8, [&](double t) {
        int i = t < starts[1] ? 0 : t < starts[2] ? 1 : 2;
        const double since = t - starts[i];
        const double decay = i < 2 ? 0.35 + 0.65 * std::exp(-since / 0.15) : std::exp(-since / 0.45);
        return decay * (tone.triangle(notes[i]) + 0.3 * std::sin(2.0 * kTwoPi * notes[i] * t));
    });
}

}  // namespace

std::vector<SoundEffect> makeSounds()
{
    return {
        {"click.ogg", finish(click())},       {"laser.ogg", finish(laser())},
        {"chain.ogg", finish(chain())},       {"slow.ogg", finish(slow())},
        {"splash.ogg", finish(splash())},     {"kill.ogg", finish(kill())},
        {"wave.ogg", finish(wave())},         {"life.ogg", finish(life())},
        {"gameover.ogg", finish(gameOver())},
    };
}

bool saveSound(const SoundEffect& sound, const std::string& path)
{
    // SFML's Ogg writer numbers its stream with std::rand(): a fixed seed keeps the bytes the
    // same from run to run.
    std::srand(1);
    sf::OutputSoundFile file;
    if (!file.openFromFile(path, kSampleRate, 1)) {
        return false;
    }
    file.write(sound.samples.data(), sound.samples.size());
    return true;
}

}  // namespace assetgen

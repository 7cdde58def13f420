// Runs the generator as the build runs it and checks the sounds it writes, decoded as the game
// decodes them.

#include "generatorrun.hpp"
#include "support/tempfiles.hpp"

#include <gtest/gtest.h>

#include <SFML/Audio/InputSoundFile.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Besides being the rate each file must have, this turns sample counts into seconds and spectrum
// bins into hertz, so the tests' time windows and frequencies hold for files of this rate.
constexpr unsigned kRate = 44100;
// -1 dBFS.
const double kPeakLimit = 32767.0 * std::pow(10.0, -1.0 / 20.0);

struct Expected
{
    // Used both as the name inside the generated "sounds" folder and as the key of the decoded
    // map, so the two lookups cannot drift apart.
    const char* file;
    double maxSeconds;
};

constexpr Expected kSounds[] = {
    {"click.ogg", 0.5}, {"laser.ogg", 0.5}, {"chain.ogg", 0.5}, {"slow.ogg", 0.5},     {"splash.ogg", 0.5},
    {"kill.ogg", 0.5},  {"wave.ogg", 0.5},  {"life.ogg", 0.5},  {"gameover.ogg", 2.0},
};

// The defaults stand for a file that could not be opened; tests recognise the failure by the empty
// samples and assert on that before they measure.
struct Decoded
{
    unsigned channels = 0;
    unsigned rate = 0;
    std::vector<sf::Int16> samples;
};

// Takes a level on the 16-bit scale: 32767 gives 0 and 16384 about -6. The floor keeps digital
// silence away from log10(0), so it comes out near -270 instead of minus infinity.
double dbfs(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9) / 32767.0);
}

// Widening to double before taking the magnitude lets the lowest sample, -32768, count as 32768.
// With a count of zero the result is 0.
double peakOf(const sf::Int16* samples, std::size_t count)
{
    double peak = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        peak = std::max(peak, std::abs(static_cast<double>(samples[i])));
    }
    return peak;
}

// The count must not be zero, or the mean becomes 0/0; the caller passes a fixed window length.
// Squares are summed as double, so a long run of loud samples cannot overflow an integer.
double rmsOf(const sf::Int16* samples, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// The power-weighted mean frequency over Hann-windowed frames of 1024 samples.
double spectralCentroid(const std::vector<sf::Int16>& samples)
{
    // At 44100 Hz a frame of 1024 samples puts the bins about 43 Hz apart.
    const std::size_t n = 1024;
    std::vector<double> cosTable(n), sinTable(n), window(n);
    const double twoPi = 2.0 * 3.14159265358979323846;
    for (std::size_t i = 0; i < n; ++i) {
        cosTable[i] = std::cos(twoPi * i / n);
        sinTable[i] = std::sin(twoPi * i / n);
        window[i] = 0.5 - 0.5 * cosTable[i];
    }
    double weighted = 0.0, total = 0.0;
    std::vector<double> frame(n);
    // Frames overlap by half, since the window fades out what lies at the frame edges. A tail
    // shorter than a frame is left out, and a sound under 1024 samples yields no frame at all.
    for (std::size_t start = 0; start + n <= samples.size(); start += n / 2) {
        for (std::size_t i = 0; i < n; ++i) {
            frame[i] = samples[start + i] * window[i];
        }
        // A plain Fourier sum per bin. Bin 0 is skipped because a constant offset is not a pitch,
        // and the bins from n / 2 upwards would only mirror the lower ones for real input.
        for (std::size_t k = 1; k < n / 2; ++k) {
            double re = 0.0, im = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                // Sine and cosine repeat every n entries, so the phase wraps into the table: k = 3
                // and i = 500 give 1500, which reads entry 476.
                const std::size_t at = (k * i) % n;
                re += frame[i] * cosTable[at];
                im -= frame[i] * sinTable[at];
            }
            const double power = re * re + im * im;
            weighted += power * (static_cast<double>(k) * kRate / n);
            total += power;
        }
    }
    // Silence, or a sound too short for one frame, gives 0 and avoids a division by zero.
    return total > 0.0 ? weighted / total : 0.0;
}

// Generates and decodes the sounds once for every test of this program.
class GeneratedSounds : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite, so what it stores has to be
    // static. A failed generator run returns here with no sound stored.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<zelmo::test::TempDir>("zelmo-assetgen");
        ASSERT_EQ(runGenerator(shellArg(s_dir->path().string())), 0);
        for (const Expected& sound : kSounds) {
            sf::InputSoundFile file;
            Decoded decoded;
            if (file.openFromFile((*s_dir / "sounds") + "/" + sound.file)) {
                decoded.channels = file.getChannelCount();
                decoded.rate = file.getSampleRate();
                // The count covers the samples of all channels. The buffer is sized by what the
                // file announces, then cut to what the read delivered, so no zeros at the end pass
                // for decoded sound.
                decoded.samples.resize(static_cast<std::size_t>(file.getSampleCount()));
                decoded.samples.resize(
                    static_cast<std::size_t>(file.read(decoded.samples.data(), decoded.samples.size())));
            }
            // Stored even when the file did not open, which leaves an empty entry for the tests to
            // report by name.
            s_decoded[sound.file] = std::move(decoded);
        }
    }

    static void TearDownTestSuite()
    {
        s_decoded.clear();
        s_dir.reset();
    }

    // A name that was not stored gets an empty entry, so it fails like a file that does not
    // decode. The reference stays valid while other entries are added, as map nodes do not move.
    static const Decoded& decoded(const std::string& file) { return s_decoded[file]; }

    static std::unique_ptr<zelmo::test::TempDir> s_dir;
    static std::map<std::string, Decoded> s_decoded;
};

std::unique_ptr<zelmo::test::TempDir> GeneratedSounds::s_dir;
std::map<std::string, Decoded> GeneratedSounds::s_decoded;

}  // namespace

TEST_F(GeneratedSounds, EachDecodesAsMonoAt44kHzWithinItsLength)
{
    for (const Expected& sound : kSounds) {
        SCOPED_TRACE(sound.file);
        const Decoded& d = decoded(sound.file);
        ASSERT_FALSE(d.samples.empty()) << "does not decode";
        EXPECT_EQ(d.channels, 1u);
        EXPECT_EQ(d.rate, kRate);
        // Samples divided by the rate are seconds only for one channel, which the check above
        // establishes.
        const double seconds = static_cast<double>(d.samples.size()) / kRate;
        EXPECT_LE(seconds, sound.maxSeconds);
        // Long enough to be heard as what it is.
        EXPECT_GE(seconds, 0.04);
    }
}

TEST_F(GeneratedSounds, PeaksStayAtOrBelowMinusOneDecibel)
{
    for (const Expected& sound : kSounds) {
        SCOPED_TRACE(sound.file);
        const Decoded& d = decoded(sound.file);
        ASSERT_FALSE(d.samples.empty());
        const double peak = peakOf(d.samples.data(), d.samples.size());
        std::printf("%s: %.3f s, peak %.2f dBFS\n", sound.file, static_cast<double>(d.samples.size()) / kRate,
                    dbfs(peak));
        // The limit is a sample value of about 29204, while the lower bound of -6 dBFS below lies
        // near 16422.
        EXPECT_LE(peak, kPeakLimit) << dbfs(peak) << " dBFS";
        // ... and are not so quiet that they vanish under the others.
        EXPECT_GE(dbfs(peak), -6.0);
    }
}

TEST_F(GeneratedSounds, NoSilenceBeforeTheFadeOut)
{
    // Every 20 ms up to the last 30 ms (the fade-out) carries sound.
    const std::size_t window = kRate / 50;
    const std::size_t fadeOut = kRate * 3 / 100;
    for (const Expected& sound : kSounds) {
        SCOPED_TRACE(sound.file);
        const Decoded& d = decoded(sound.file);
        // At least one full window must fit, 882 + 1323 samples or 50 ms; otherwise the loop would
        // check nothing and the test would pass.
        ASSERT_GE(d.samples.size(), window + fadeOut);
        // Windows follow each other without overlap and stay clear of the fade-out: with 4410
        // samples they start at 0, 882 and 1764.
        for (std::size_t start = 0; start + window + fadeOut <= d.samples.size(); start += window) {
            const double rms = rmsOf(d.samples.data() + start, window);
            EXPECT_GT(dbfs(rms), -45.0) << "at " << start * 1000 / kRate << " ms";
        }
    }
}

TEST_F(GeneratedSounds, StartAndEndSoftly)
{
    // The first and last millisecond stay well below the peak, and the first and last samples
    // near zero: no click at either end.
    const std::size_t edge = kRate / 1000;
    const int nearZero = 32767 / 50;
    for (const Expected& sound : kSounds) {
        SCOPED_TRACE(sound.file);
        const Decoded& d = decoded(sound.file);
        // Keeps the first and last 44 samples from overlapping and the pointer arithmetic below
        // inside the buffer.
        ASSERT_GT(d.samples.size(), 2 * edge);
        const double peak = peakOf(d.samples.data(), d.samples.size());
        // The comparison is strict, so a sound of nothing but zeros fails as well, with 0 against
        // 0.
        EXPECT_LT(peakOf(d.samples.data(), edge), peak / 4) << "start";
        EXPECT_LT(peakOf(d.samples.data() + d.samples.size() - edge, edge), peak / 4) << "end";
        EXPECT_LT(std::abs(d.samples.front()), nearZero);
        EXPECT_LT(std::abs(d.samples.back()), nearZero);
    }
}

TEST_F(GeneratedSounds, FourShotsAreToldApartByTheirBrightness)
{
    // From the dullest to the brightest: the splash's thump, the slowing tower's whoosh, the
    // laser's zap, the chain laser's crackle; each at least a third brighter than the one before.
    const char* const order[] = {"splash.ogg", "slow.ogg", "laser.ogg", "chain.ogg"};
    // Starting from 0, the first sound needs just a positive centroid; after that, 1000 Hz for one
    // sound asks for more than 1330 Hz from the next.
    double previous = 0.0;
    for (const char* file : order) {
        SCOPED_TRACE(file);
        ASSERT_FALSE(decoded(file).samples.empty());
        const double centroid = spectralCentroid(decoded(file).samples);
        std::printf("%s: spectral centroid %.0f Hz\n", file, centroid);
        EXPECT_GT(centroid, previous * 1.33);
        previous = centroid;
    }
}

// The rendering floor: a minimal program on plain SFML that opens the game's 1280 x 768 window
// and draws, every frame, the numbers of map quads, sprites, shapes and texts given on its
// command line, with the game's frame structure (poll events, clear, draw, sleep 1 ms, present).
// Sprites and shapes are squares that share the given area (window pixels in all), so that they
// fill as much of the window as the game's.
//
//   bench-sfmlfloor --font F [--quads N] [--sprites N] [--sprite-area PX] [--shapes N]
//                   [--shape-area PX] [--lines N] [--texts N] [--glyphs N]
//                   [--fps N] (--frames N | --seconds S | --until-closed)
//
// --fps N      paces frames to N a second as the game paces its own (each frame waits for its turn,
//              one period after the last; a frame more than a period late starts the count
//              again), instead of sleeping 1 ms
//
// --frames N   prints the median and 99th percentile of N frame times (after 100 warm-up frames)
// --seconds S  runs S seconds after the first frame and prints the resident memory and the CPU
//              time of the main thread and of the others over those seconds
// --until-closed  runs until the window is closed (start-up measurements)
// In every mode it writes "First frame presented." to standard error once the first frame has
// been presented, as the game logs it.
#include "../procstats.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Options
{
    std::string font;
    int quads = 0;
    int sprites = 0;
    double spriteArea = 0;
    int shapes = 0;
    double shapeArea = 0;
    int lines = 0;
    int texts = 0;
    int glyphs = 0;
    int frames = 0;
    int fps = 0;
    double seconds = 0;
    bool untilClosed = false;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](int& out) {
            if (!v) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            out = std::atoi(v);
            ++i;
        };
        if (a == "--font" && v) {
            o.font = v;
            ++i;
        } else if (a == "--quads") {
            number(o.quads);
        } else if (a == "--sprites") {
            number(o.sprites);
        } else if (a == "--sprite-area" && v) {
            o.spriteArea = std::atof(v);
            ++i;
        } else if (a == "--shape-area" && v) {
            o.shapeArea = std::atof(v);
            ++i;
        } else if (a == "--shapes") {
            number(o.shapes);
        } else if (a == "--lines") {
            number(o.lines);
        } else if (a == "--texts") {
            number(o.texts);
        } else if (a == "--glyphs") {
            number(o.glyphs);
        } else if (a == "--frames") {
            number(o.frames);
        } else if (a == "--fps") {
            number(o.fps);
        } else if (a == "--seconds" && v) {
            o.seconds = std::atof(v);
            ++i;
        } else if (a == "--until-closed") {
            o.untilClosed = true;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            std::exit(2);
        }
    }
    if (o.font.empty() || (o.frames <= 0 && o.seconds <= 0 && !o.untilClosed)) {
        std::fprintf(
            stderr, "usage: bench-sfmlfloor --font F [counts] (--frames N | --seconds S | --until-closed)\n");
        std::exit(2);
    }
    return o;
}

// Resident memory now and at its peak, CPU time since the first frame.
void printFootprint(double seconds, long frames, const procstats::ThreadTimes& start)
{
    const procstats::ThreadTimes now = procstats::threadTimes();
    const double main = now.main - start.main;
    const double others = now.other - start.other;
    std::printf("footprint seconds=%.1f frames=%ld rss_kib=%ld hwm_kib=%ld main_cpu_s=%.2f update_cpu_s=0 "
                "other_cpu_s=%.2f process_cpu_s=%.2f\n",
                seconds, frames, procstats::statusKib("VmRSS"), procstats::statusKib("VmHWM"), main, others,
                main + others);
}

// The side of a square with an equal share of the area; the old fixed sizes without one.
float side(double area, int count, float fallback, float largest)
{
    if (area <= 0 || count <= 0) {
        return fallback;
    }
    return std::clamp(static_cast<float>(std::sqrt(area / count)), 1.0f, largest);
}

// Everything a frame draws, made once: the map's quads over a 48 x 48 tile sheet, sprites,
// shapes, lines and texts in the counts and sizes asked for. Not movable: the sprites point at
// the texture.
struct Scene
{
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // False when the font cannot be loaded.
    bool build(const Options& o);
    void draw(sf::RenderWindow& window) const;

    sf::Texture texture;
    sf::Font font;
    sf::VertexArray map{sf::Quads};
    std::vector<sf::Sprite> sprites;
    std::vector<sf::RectangleShape> shapes;
    std::vector<sf::VertexArray> lines;
    std::vector<sf::Text> texts;

private:
    void addMap(int quads);
    void addSprites(int count, double area);
    void addShapes(int count, double area);
    void addLines(int count);
    void addTexts(int count, int glyphs);
};

bool Scene::build(const Options& o)
{
    // A sheet of 48 x 48 tiles, as the game's tileset.
    sf::Image sheet;
    sheet.create(480, 480);
    for (unsigned y = 0; y < 480; ++y) {
        for (unsigned x = 0; x < 480; ++x) {
            sheet.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(x), static_cast<sf::Uint8>(y), 90, 255));
        }
    }
    texture.loadFromImage(sheet);
    if (!font.loadFromFile(o.font)) {
        return false;
    }
    addMap(o.quads);
    addSprites(o.sprites, o.spriteArea);
    addShapes(o.shapes, o.shapeArea);
    addLines(o.lines);
    addTexts(o.texts, o.glyphs);
    return true;
}

void Scene::addMap(int quads)
{
    for (int i = 0; i < quads; ++i) {
        const float x = static_cast<float>(i % 22) * 48, y = static_cast<float>(i / 22 % 16) * 48;
        const float u = static_cast<float>(i % 10) * 48;
        map.append(sf::Vertex({x, y}, {u, 0}));
        map.append(sf::Vertex({x + 48, y}, {u + 48, 0}));
        map.append(sf::Vertex({x + 48, y + 48}, {u + 48, 48}));
        map.append(sf::Vertex({x, y + 48}, {u, 48}));
    }
}

void Scene::addSprites(int count, double area)
{
    const int spriteSide = static_cast<int>(side(area, count, 48, 480));
    for (int i = 0; i < count; ++i) {
        sf::Sprite s(texture, sf::IntRect(i % 10 * (480 - spriteSide) / 9, 0, spriteSide, spriteSide));
        s.setPosition(static_cast<float>(i * 37 % (1280 - spriteSide)),
                      static_cast<float>(i * 53 % (768 - spriteSide)));
        sprites.push_back(s);
    }
}

void Scene::addShapes(int count, double area)
{
    const bool squares = area > 0;
    const float shapeSide = side(area, count, 0, 760);
    for (int i = 0; i < count; ++i) {
        sf::RectangleShape r(squares ? sf::Vector2f(shapeSide, shapeSide) : sf::Vector2f(30, 4));
        // Inside the window, where every pixel of the square is drawn.
        const int room = static_cast<int>(r.getSize().x);
        r.setPosition(static_cast<float>(i * 41 % (1280 - room)), static_cast<float>(i * 29 % (768 - room)));
        r.setFillColor(sf::Color(0, 200, 0, 255));
        shapes.push_back(r);
    }
}

void Scene::addLines(int count)
{
    for (int i = 0; i < count; ++i) {
        sf::VertexArray l(sf::Lines);
        l.append(sf::Vertex({static_cast<float>(i * 31 % 1000), 10}, sf::Color::Red));
        l.append(sf::Vertex({static_cast<float>(i * 17 % 1000), 700}, sf::Color::Red));
        lines.push_back(l);
    }
}

void Scene::addTexts(int count, int glyphs)
{
    const int perText = count > 0 ? std::max(1, glyphs / count) : 0;
    for (int i = 0; i < count; ++i) {
        sf::Text t(
            sf::String(std::string(static_cast<std::size_t>(perText), static_cast<char>('a' + i % 26))), font,
            14);
        t.setFillColor(sf::Color::White);
        t.setPosition(static_cast<float>(1060 + i % 3 * 60), static_cast<float>(i * 13 % 740));
        texts.push_back(t);
    }
}

void Scene::draw(sf::RenderWindow& window) const
{
    window.clear(sf::Color(119, 119, 119, 255));
    sf::RenderStates textured(sf::BlendAlpha);
    textured.texture = &texture;
    window.draw(map, textured);
    for (const auto& s : sprites) {
        window.draw(s);
    }
    for (const auto& s : shapes) {
        window.draw(s);
    }
    for (const auto& l : lines) {
        window.draw(l);
    }
    for (const auto& t : texts) {
        window.draw(t);
    }
}

// Median and 99th percentile of the frame times.
void printFrameTimes(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double p) {
        return times[static_cast<std::size_t>(p * static_cast<double>(times.size() - 1) + 0.5)];
    };
    std::printf("frames n=%zu median_ms=%.3f p99_ms=%.3f\n", times.size(), at(0.5), at(0.99));
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);

    sf::RenderWindow window(sf::VideoMode(1280, 768, 32), "bench-sfmlfloor");
    Scene scene;
    if (!scene.build(o)) {
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    procstats::ThreadTimes startCpu;
    int startFrame = 0;
    std::vector<double> times;
    const int warmup = 100;
    bool presented = false;
    bool paced = false;
    Clock::time_point due;
    for (int frame = 0; window.isOpen(); ++frame) {
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed) {
                window.close();
            }
        }
        if (!window.isOpen()) {
            break;
        }
        const auto begin = Clock::now();
        scene.draw(window);
        if (o.fps > 0) {
            const auto period = std::chrono::microseconds(1000000 / o.fps);
            const auto now = Clock::now();
            if (!paced || now - due > period) {
                paced = true;
                due = now + period;
            } else {
                std::this_thread::sleep_until(due);
                due += period;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        window.display();
        const auto end = Clock::now();
        if (!presented) {
            std::fprintf(stderr, "First frame presented.\n");
            presented = true;
            start = Clock::now();
            startCpu = procstats::threadTimes();
            startFrame = frame;
        }
        if (o.frames > 0 && frame >= warmup) {
            times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            if (static_cast<int>(times.size()) == o.frames) {
                break;
            }
        }
        if (o.seconds > 0 && std::chrono::duration<double>(end - start).count() >= o.seconds) {
            printFootprint(std::chrono::duration<double>(end - start).count(), frame - startFrame, startCpu);
            break;
        }
    }
    if (o.frames > 0 && !times.empty()) {
        printFrameTimes(std::move(times));
    }
    return 0;
}

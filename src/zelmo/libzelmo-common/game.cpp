#include "zelmo/libzelmo-common/game.hpp"

#include "vek/common/logchannel.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/textutils.hpp"
#include "vek/common/translator.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/glyphbatch.hpp"
#include "zelmo/libzelmo-common/towerbasiclaser.hpp"
#include "zelmo/libzelmo-common/towerchainlaser.hpp"
#include "zelmo/libzelmo-common/towerslow.hpp"
#include "zelmo/libzelmo-common/towersplash.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>

namespace zelmo::cmn {

namespace {

// The tower shop, one row per kind in the order the shop shows them. Names and descriptions are
// translated here, once per game object, with the catalog of the time.
std::vector<TowerKind> shopTable()
{
    // clang-format off
    return {
        // kind                 damage price range reloadMs tileX tileY
        //  name
        //  description (shown in the shop), icon (made at every new game)
        {TowerKind::kBasicLaser,    4,   50,  150,     100,    1,    0,
         vek::cmn::tr(L"Prosta wieża laserowa"),
         vek::cmn::tr(L"Podstawowa wieża laserowa. Szybko strzela, ale zadaje niewielkie obrażenia."),
         nullptr},
        {TowerKind::kChainLaser,   12,   90,  140,     320,    6,    0,
         vek::cmn::tr(L"Łańcuchowa wieża laserowa"),
         vek::cmn::tr(L"Zadaje obrażenia kilku jednostkom w łańcuchu. Przeciętna szybkość strzelania i obrażeń."),
         nullptr},
        {TowerKind::kSlow,         60,  125,  100,    1500,    7,    0,
         vek::cmn::tr(L"Wieża spowalniająca"),
         vek::cmn::tr(L"Trafiony wróg zostanie spowolniony na kilka sekund. Bardzo wolno strzela, ale "
                      "zadaje bardzo duże obrażenia."),
         nullptr},
        {TowerKind::kSplash,       40,  175,  110,     640,    8,    0,
         vek::cmn::tr(L"Wieża wybuchowa"),
         vek::cmn::tr(L"Wybuch pocisku zadaje obrażenia wszystkim wrogom w zasięgu. Wolno strzela, ale "
                      "zadaje duże obrażenia."),
         nullptr},
    };
    // clang-format on
}

}  // namespace

Game::Game() : m_towerKinds(shopTable()) {}

bool Game::newGame()
{
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr resources(vek::core::acquire);
    return newGame(resources->get<Map>(kMapPath));
}

bool Game::newGame(vek::core::CheckedPtr<Map> map)
{
    m_map = std::move(map);
    if (!m_map) {
        return false;
    }
    // The package has loaded by now, whatever order it read the map and its tileset in.
    m_map->takeMissingTileset();
    makeIcons();
    m_map->clearTowers();
    m_waveGenerator.setWaveNumber(0);
    m_waves.clear();
    m_enemies.clear();
    m_cash = kStartCash;
    m_lives = kStartLives;
    m_started = false;
    return true;
}

void Game::makeIcons()
{
    const std::shared_ptr<plov::cmn::Tileset> tileset = m_map->tileset();
    const unsigned w = tileset ? tileset->tileWidth() : 0;
    const unsigned h = tileset ? tileset->tileHeight() : 0;
    // Without a picture the icons stay black squares, as the sprites draw without a picture.
    sf::Image sheet;
    const bool hasPicture = tileset && tileset->texture();
    if (hasPicture) {
        sheet = tileset->texture()->copyToImage();
    }
    for (TowerKind& kind : m_towerKinds) {
        auto icon = std::make_shared<sf::Image>();
        icon->create(w, h, sf::Color(0, 0, 0, 255));
        if (hasPicture) {
            const sf::IntRect source(kind.tileX * static_cast<int>(w), kind.tileY * static_cast<int>(h),
                                     static_cast<int>(w), static_cast<int>(h));
            icon->copy(sheet, 0, 0, source, false);
        }
        kind.icon = std::move(icon);
    }
}

void Game::nextWave()
{
    m_started = true;
    m_waves.push_back(m_waveGenerator.next());
    m_events.add(GameEvent::WaveStarted);
}

void Game::update(float dt)
{
    m_map->updateTowers(dt, *this);

    for (std::size_t i = 0; i < m_waves.size();) {
        EnemyWave& wave = *m_waves[i];
        wave.lowerSpawnTimer(dt);
        if (wave.remaining() > 0) {
            wave.spawn(*this);
        }
        if (wave.remaining() != 0 || wave.hasLiveEnemies()) {
            ++i;
        } else {
            m_cash += static_cast<std::uint64_t>(wave.bonus() > 0 ? wave.bonus() : 0);
            m_waves.erase(m_waves.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Every enemy walks once, in list order; the dead are removed keeping the order of the rest.
    const Map& map = *m_map;
    const std::int32_t livesBefore = m_lives;
    std::size_t kept = 0;
    for (std::size_t j = 0; j < m_enemies.size(); ++j) {
        Enemy& enemy = *m_enemies[j];
        enemy.update(dt, map);
        if (enemy.hp() > 0) {
            if (kept != j) {
                m_enemies[kept] = std::move(m_enemies[j]);
            }
            ++kept;
        } else if (enemy.reachedEnd()) {
            // After the last life, arrivals take nothing more.
            if (m_lives > 0) {
                m_events.add(GameEvent::LifeLost);
            }
            --m_lives;
        } else {
            m_cash += static_cast<std::uint64_t>(enemy.reward() > 0 ? enemy.reward() : 0);
            m_events.add(GameEvent::Kill);
        }
    }
    m_enemies.resize(kept);

    if (m_lives < 0) {
        m_lives = 0;
    }
    if (livesBefore > 0 && m_lives == 0) {
        m_events.add(GameEvent::GameOver);
    }
}

bool Game::buildTower(const TowerKind& kind, int x, int y)
{
    if (kind.price < 0 || static_cast<std::uint64_t>(kind.price) > m_cash) {
        return false;
    }
    std::shared_ptr<Tower> tower = createTower(kind.kind);
    if (!tower || !m_map->placeTower(x, y, std::move(tower))) {
        return false;
    }
    m_cash -= static_cast<std::uint64_t>(kind.price);
    return true;
}

bool Game::upgradeTower(const std::shared_ptr<Tower>& tower)
{
    if (!tower) {
        return false;
    }
    const int cost = tower->upgradeCost();
    if (cost < 0 || static_cast<std::uint64_t>(cost) > m_cash) {
        return false;
    }
    tower->upgrade();
    m_cash -= static_cast<std::uint64_t>(cost);
    return true;
}

void Game::sellTower(const std::shared_ptr<Tower>& tower)
{
    if (!tower || tower->isSold()) {
        return;
    }
    m_cash += static_cast<std::uint64_t>(tower->sellValue() > 0 ? tower->sellValue() : 0);
    tower->markSold();
}

std::shared_ptr<Tower> Game::createTower(int kind) const
{
    for (const TowerKind& row : m_towerKinds) {
        if (row.kind != kind) {
            continue;
        }
        switch (row.kind) {
        case TowerKind::kBasicLaser:
            return std::make_shared<TowerBasicLaser>(row);
        case TowerKind::kChainLaser:
            return std::make_shared<TowerChainLaser>(row);
        case TowerKind::kSlow:
            return std::make_shared<TowerSlow>(row);
        case TowerKind::kSplash:
            return std::make_shared<TowerSplash>(row);
        default:
            return nullptr;
        }
    }
    return nullptr;
}

std::shared_ptr<Enemy> Game::findTarget(int maxRange, int minRange, float x, float y) const
{
    const float maxReach = Tower::squaredRange(maxRange);
    const float minReach = Tower::squaredRange(minRange);
    const std::shared_ptr<Enemy>* best = nullptr;
    float bestWalked = 0.0f;
    for (const std::shared_ptr<Enemy>& enemy : m_enemies) {
        const float d2 = Tower::squaredDistance(x, y, enemy->x(), enemy->y());
        if (d2 < minReach || d2 > maxReach) {
            continue;
        }
        const auto walked = static_cast<float>(enemy->distance());
        if (!best || walked > bestWalked) {
            best = &enemy;
            bestWalked = walked;
        }
    }
    return best ? *best : nullptr;
}

std::vector<std::shared_ptr<Enemy>> Game::enemiesInRange(int range, float x, float y) const
{
    std::vector<std::shared_ptr<Enemy>> found;
    const float reach = Tower::squaredRange(range);
    for (const std::shared_ptr<Enemy>& enemy : m_enemies) {
        if (Tower::squaredDistance(x, y, enemy->x(), enemy->y()) <= reach) {
            found.push_back(enemy);
        }
    }
    return found;
}

void Game::addEnemy(std::shared_ptr<Enemy> enemy)
{
    if (!enemy || m_map->starts().empty()) {
        return;
    }
    const sf::Vector2u start = m_map->starts().front();
    enemy->setPosition(tileCentre(static_cast<int>(start.x)), tileCentre(static_cast<int>(start.y)));
    enemy->setTile(-1, -1);
    m_enemies.push_back(std::move(enemy));
}

void Game::drawMap(vek::gui::DrawContext& context) const
{
    if (!m_bareMapReported) {
        const std::shared_ptr<plov::cmn::Tileset> tileset = m_map->tileset();
        if (!tileset || !tileset->texture()) {
            reportBareMap();
        }
    }
    m_map->draw(context);
}

void Game::reportBareMap() const
{
    m_bareMapReported = true;
    // Maps drawn outside a program that holds a resource manager (tests) are drawn as they are.
    const auto resources = vek::core::WeakSingleton<vek::cmn::ResManager>::existing();
    if (!resources) {
        return;
    }
    // A new game asked for the picture after the package had loaded: it is not to be had.
    const std::wstring tileset = L"\"" + vek::cmn::toWide(kTilesetPath) + L"\"";
    vek::cmn::LogChannel(L"Zelmo").warning(
        L"The map is drawn without pictures: its tileset " + tileset +
        L" cannot be loaded, neither from the package nor as a file in the "
        L"game's folder.");
}

void Game::drawTowers(vek::gui::DrawContext& context) const
{
    m_map->drawTowers(context);
}

void Game::drawEnemies(vek::gui::DrawContext& context) const
{
    // The sprites first and the health bars after them, so that a frame changes between the
    // sprites' texture and untextured drawing a few times, not twice for every enemy. A bar
    // waits only until a later sprite comes near it: the bars that wait are drawn before that
    // sprite, so the picture is the one drawing each enemy in turn gives.
    std::vector<WaitingBar>& waiting = m_waitingBars;
    waiting.clear();
    const auto drawWaiting = [&] {
        for (const WaitingBar& bar : waiting) {
            bar.enemy->drawHealthBar(context);
        }
        waiting.clear();
    };
    for (const std::shared_ptr<Enemy>& enemy : m_enemies) {
        const sf::FloatRect sprite = enemy->spriteBounds();
        if (sprite.width > 0 && std::any_of(waiting.begin(), waiting.end(), [&](const WaitingBar& bar) {
                return !vek::gui::apart(bar.bounds, sprite);
            })) {
            drawWaiting();
        }
        enemy->drawSprite(context);
        sf::Vertex quad[4];
        enemy->healthBar(quad);
        waiting.push_back(
            {enemy.get(), sf::FloatRect(quad[0].position, quad[2].position - quad[0].position)});
    }
    drawWaiting();
}

void Game::drawTowerEffects(vek::gui::DrawContext& context) const
{
    m_map->drawTowerEffects(context);
}

}  // namespace zelmo::cmn

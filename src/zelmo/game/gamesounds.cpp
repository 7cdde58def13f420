#include "zelmo/game/gamesounds.hpp"

#include "vek/common/logger.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/common/textutils.hpp"

GameSounds::GameSounds(vek::cmn::Clock clock) : m_player(std::move(clock)), m_audio(vek::core::acquire)
{
    m_ids.fill(-1);
}

void GameSounds::load()
{
    vek::core::WeakSingleton<vek::cmn::Logger>::Ptr logger(vek::core::acquire);
    std::string reason;
    if (!m_player.open(reason)) {
        logger->log(L"No audio device (" + vek::cmn::toWide(reason) + L"): the game plays without sound.");
        // Every stream would try the device again, and fail again, at every click.
        applySilence();
        return;
    }
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr resources(vek::core::acquire);
    for (const Sound& sound : kSounds) {
        const vek::core::CheckedPtr<vek::cmn::SfMusicBuffer> bytes =
            resources->get<vek::cmn::SfMusicBuffer>(sound.file);
        int id = -1;
        if (bytes && bytes->m_bytes) {
            id = m_player.add(bytes->m_bytes->data(), bytes->m_bytes->size(), sound.yields);
        }
        if (id < 0) {
            logger->log(L"Sound \"" + vek::cmn::toWide(sound.file) +
                        L"\" could not be loaded: the game plays without it.");
        }
        m_ids[static_cast<std::size_t>(sound.event)] = id;
    }
    m_clickSound = kClickSound;
}

int GameSounds::play(const zelmo::cmn::GameEvents& events)
{
    if (m_muted || m_paused) {
        return 0;
    }
    int started = 0;
    for (const Sound& sound : kSounds) {
        if (events.count(sound.event) > 0 && m_player.play(soundId(sound.event)) >= 0) {
            ++started;
        }
    }
    m_started += static_cast<std::uint64_t>(started);
    return started;
}

void GameSounds::setMuted(bool muted)
{
    m_muted = muted;
    applySilence();
}

void GameSounds::setPaused(bool paused)
{
    m_paused = paused;
    applySilence();
}

void GameSounds::applySilence()
{
    // Paused, the game's own sounds stop; the buttons still click, the pause button's own click
    // included. Muted, nothing sounds, though the click of the button that muted ends by itself.
    const bool noDevice = !m_player.hasDevice();
    m_player.setMuted(m_muted || m_paused || noDevice);
    m_audio->setMuted(m_muted || noDevice, true);
}

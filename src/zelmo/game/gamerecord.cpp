#include "zelmo/game/gamerecord.hpp"

#include "vek/common/textutils.hpp"
#include "zelmo/libzelmo-common/game.hpp"

namespace {

std::wstring describe(const zelmo::cmn::Profile& profile)
{
    return L"best wave " + vek::cmn::toWString(profile.bestWave()) + L", " +
           vek::cmn::toWString(profile.games()) + L" games";
}

}  // namespace

GameRecord::GameRecord(std::string path) : m_path(std::move(path)) {}

void GameRecord::load()
{
    if (m_path.empty() || m_loaded) {
        return;
    }
    m_loaded = true;
    const std::wstring path = vek::cmn::toWide(m_path);
    const zelmo::cmn::Profile::LoadResult result = m_profile.load(m_path);
    const std::wstring reason = vek::cmn::toWide(result.reason);
    switch (result.source) {
    case zelmo::cmn::Profile::Source::Read:
        m_log.logger().log(L"Profile " + path + L" read: " + describe(m_profile) + L".");
        break;
    case zelmo::cmn::Profile::Source::Missing:
        m_log.logger().log(L"No profile " + path + L" yet: no record so far.");
        break;
    case zelmo::cmn::Profile::Source::Damaged:
        m_log.warning(L"Profile " + path + L" is damaged (" + reason + L"); a new record starts.");
        break;
    case zelmo::cmn::Profile::Source::Unreadable:
        m_log.warning(L"Profile " + path + L" cannot be read (" + reason + L"); a new record starts.");
        break;
    }
}

void GameRecord::newGame()
{
    m_recorded = false;
    m_newRecord = false;
}

std::optional<zelmo::cmn::Profile> GameRecord::recordGame(int wave)
{
    m_recorded = true;
    m_previousRecord = m_profile.bestWave();
    m_newRecord = m_profile.recordGame(wave);
    if (!m_loaded) {
        return std::nullopt;
    }
    return m_profile;
}

void GameRecord::recordUnfinished(const zelmo::cmn::Game& game)
{
    if (m_recorded || !game.map() || !game.hasStarted()) {
        return;
    }
    if (const std::optional<zelmo::cmn::Profile> profile = recordGame(game.waveNumber())) {
        save(*profile);
    }
}

std::optional<zelmo::cmn::Profile> GameRecord::setAttribute(const std::string& name, const std::string& value)
{
    if (!m_loaded) {
        return std::nullopt;
    }
    m_profile.setAttribute(name, value);
    return m_profile;
}

void GameRecord::save(const zelmo::cmn::Profile& profile)
{
    m_writer.post([this, profile] { write(profile); });
}

void GameRecord::write(const zelmo::cmn::Profile& profile)
{
    const std::wstring path = vek::cmn::toWide(m_path);
    std::string reason;
    if (profile.save(m_path, reason)) {
        m_log.logger().log(L"Profile " + path + L" written: " + describe(profile) + L".");
    } else {
        m_log.warning(L"Profile " + path + L" cannot be written (" + vek::cmn::toWide(reason) +
                      L"); the record is not kept.");
    }
}

const std::vector<std::wstring>& GameRecord::gameOverLines(int wave, bool paused)
{
    const LinesShown shown{wave, m_profile.bestWave(), m_newRecord, paused};
    if (shown == m_linesShown && !m_gameOverLines.empty()) {
        return m_gameOverLines;
    }
    m_linesShown = shown;
    m_gameOverLines.clear();
    if (paused) {
        m_gameOverLines.push_back(L"Gra wstrzymana");
        m_gameOverLines.push_back(L"");
    }
    m_gameOverLines.push_back(L"Osiągnięta fala: " + vek::cmn::toWString(shown.wave));
    m_gameOverLines.push_back(L"Rekord: " + vek::cmn::toWString(shown.best));
    if (shown.newRecord) {
        m_gameOverLines.push_back(L"Nowy rekord!");
    }
    m_gameOverLines.push_back(L"");
    m_gameOverLines.push_back(L"Nową grę zaczyna przycisk „Rozpocznij nową grę”, N lub Enter.");
    return m_gameOverLines;
}

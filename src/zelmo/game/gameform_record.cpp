// The player's record: the best wave and the games played, kept in the profile file.

#include "zelmo/game/gameform.hpp"

#include "vek/common/textutils.hpp"

namespace {

std::wstring describe(const zelmo::cmn::Profile& profile)
{
    return L"best wave " + vek::cmn::toWString(profile.bestWave()) + L", " +
           vek::cmn::toWString(profile.games()) + L" games";
}

}  // namespace

void GameForm::loadProfile()
{
    if (m_profilePath.empty() || m_profileLoaded) {
        return;
    }
    m_profileLoaded = true;
    const std::wstring path = vek::cmn::toWide(m_profilePath);
    const zelmo::cmn::Profile::LoadResult result = m_profile.load(m_profilePath);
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

std::optional<zelmo::cmn::Profile> GameForm::recordGame()
{
    m_gameRecorded = true;
    m_previousRecord = m_profile.bestWave();
    m_newRecord = m_profile.recordGame(m_game.waveNumber());
    if (!m_profileLoaded) {
        return std::nullopt;
    }
    return m_profile;
}

void GameForm::saveProfile(const zelmo::cmn::Profile& profile)
{
    const std::wstring path = vek::cmn::toWide(m_profilePath);
    std::string reason;
    if (profile.save(m_profilePath, reason)) {
        m_log.logger().log(L"Profile " + path + L" written: " + describe(profile) + L".");
    } else {
        m_log.warning(L"Profile " + path + L" cannot be written (" + vek::cmn::toWide(reason) +
                      L"); the record is not kept.");
    }
}

// The player's record: the best wave and the games played, kept in the profile file.

#include "zelmo/game/gameform.hpp"

#include "vek/common/textutils.hpp"

#include <algorithm>

namespace {

// Keeps the player's profile in memory and in its file, and decides whether a finished game is a
// new record. After loadProfile has taken up the file, recordGame enters a result in m_profile,
// and writeProfile later carries it to disk through saveProfile or flushProfile. With a file in
// use, a beaten best stays unconfirmed until a write has compared it with the best wave in the
// file. writeProfile takes m_gameMutex itself, so its callers must not hold it.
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
    // Set before the outcome is known: a missing or damaged file counts as loaded too, which lets
    // writeProfile write one later. With an empty path it stays false and nothing is written.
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
    // Read before m_profile.recordGame below, which may replace the best wave with this game's.
    m_previousRecord = m_profile.bestWave();
    m_recordWave = m_game.waveNumber();
    const bool beaten = m_profile.recordGame(m_recordWave);
    // With a file, the write that reads it again tells whether this is a record.
    m_newRecord = beaten && !m_profileLoaded;
    m_recordUnconfirmed = beaten && m_profileLoaded;
    if (!m_profileLoaded) {
        return std::nullopt;
    }
    return m_profile;
}

void GameForm::saveProfile(const zelmo::cmn::Profile&)
{
    writeProfile(false);
}

void GameForm::flushProfile()
{
    writeProfile(true);
}

void GameForm::writeProfile(bool closing)
{
    // Held for the whole write, so two writes cannot overlap. It is taken before m_gameMutex; the
    // opposite order elsewhere could deadlock.
    const std::lock_guard<std::mutex> writing(m_profileWriteMutex);
    zelmo::cmn::Profile snapshot;
    bool confirming = false;
    {
        const std::lock_guard<std::mutex> lock(m_gameMutex);
        if (!m_profileLoaded || !m_profile.hasUnwrittenChanges()) {
            return;
        }
        // The file work uses this copy, so the game is not locked out while the disk is busy.
        snapshot = m_profile;
        confirming = m_recordUnconfirmed;
    }

    const std::wstring path = vek::cmn::toWide(m_profilePath);
    zelmo::cmn::Profile written;
    const zelmo::cmn::Profile::WriteResult result = snapshot.write(m_profilePath, written);
    const std::wstring reason = vek::cmn::toWide(result.reason);
    switch (result.status) {
    case zelmo::cmn::Profile::WriteStatus::Written:
        break;
    case zelmo::cmn::Profile::WriteStatus::Busy:
        m_log.warning(L"Profile " + path + L" not written now: " + reason +
                      (closing ? L"; the changes of this run are not kept."
                               : L"; it is written at the next change or when the game closes."));
        // m_recordUnconfirmed stays set, so a later write can still settle the record.
        return;
    case zelmo::cmn::Profile::WriteStatus::Failed: {
        m_log.warning(L"Profile " + path + L" cannot be written (" + reason + L"); the record is not kept.");
        // No file to compare with: the record this run knows is the one it shows.
        const std::lock_guard<std::mutex> lock(m_gameMutex);
        // Tested again because m_gameMutex was free during the write and the state may have
        // changed.
        if (confirming && m_recordUnconfirmed && m_gameRecorded) {
            m_recordUnconfirmed = false;
            m_newRecord = true;
        }
        return;
    }
    }
    if (!result.keptAs.empty()) {
        m_log.warning(L"Profile " + path + L" was damaged (" + reason + L"); kept as " +
                      vek::cmn::toWide(result.keptAs) + L".");
    }
    m_log.logger().log(L"Profile " + path + L" written: " + describe(written) + L".");

    const std::lock_guard<std::mutex> lock(m_gameMutex);
    m_profile.takeWritten(snapshot, written);
    // Only a game that beat the file's best as well is a new record.
    if (confirming && m_recordUnconfirmed && m_gameRecorded) {
        m_recordUnconfirmed = false;
        // If this run knew 10, the game reached 12 and the file holds 15, the previous record
        // becomes 15 and 12 is no new record; with 11 in the file it is one.
        m_previousRecord = std::max(m_previousRecord, result.fileBestWave);
        m_newRecord = m_recordWave > m_previousRecord;
    }
}

/*
 * Keeps the record in memory and carries it to the file and back. A finished game enters the
 * profile through recordGame(); write() then queues writeNow() on the writing thread, which copies
 * the profile under the game lock, writes the copy without it and takes the merged result back
 * under it. load() has to come first for anything to reach the file, since the other steps check
 * m_loaded. A beaten best stays unconfirmed until a write settles it, and gameOverLines() shows
 * the outcome.
 */
#include "zelmo/game/gamerecord.hpp"

#include "vek/common/textutils.hpp"
#include "zelmo/libzelmo-common/game.hpp"

#include <algorithm>

namespace {

std::wstring describe(const zelmo::cmn::Profile& profile)
{
    return L"best wave " + vek::cmn::toWString(profile.bestWave()) + L", " +
           vek::cmn::toWString(profile.games()) + L" games";
}

}  // namespace

GameRecord::GameRecord(std::mutex& gameLock, std::string path) : m_gameLock(gameLock), m_path(std::move(path))
{}

GameRecord::~GameRecord()
{
    // Runs after the writes already queued. The caller must not hold the game lock, because
    // writeNow() takes it on the other thread while this object waits for that thread to finish.
    m_writer.post([this] { writeNow(true); });
}

void GameRecord::load()
{
    if (m_path.empty() || m_loaded) {
        return;
    }
    // Set whatever the read brings: with a missing or damaged file the run starts from an empty
    // record but still writes it.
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
    m_recordUnconfirmed = false;
}

bool GameRecord::recordGame(int wave)
{
    m_recorded = true;
    // Taken before the profile counts the game, which may raise the best wave.
    m_previousRecord = m_profile.bestWave();
    m_recordWave = wave;
    const bool beaten = m_profile.recordGame(wave);
    // With a file, the write that reads it again tells whether this is a record.
    m_newRecord = beaten && !m_loaded;
    m_recordUnconfirmed = beaten && m_loaded;
    return m_loaded;
}

void GameRecord::recordUnfinished(const zelmo::cmn::Game& game)
{
    // A game already counted at its game over is not counted again when the window closes or a new
    // game replaces it.
    if (m_recorded || !game.map() || !game.hasStarted()) {
        return;
    }
    if (recordGame(game.waveNumber())) {
        write();
    }
}

bool GameRecord::setAttribute(const std::string& name, const std::string& value)
{
    if (!m_loaded) {
        return false;
    }
    m_profile.setAttribute(name, value);
    return true;
}

void GameRecord::write()
{
    m_writer.post([this] { writeNow(false); });
}

void GameRecord::writeNow(bool closing)
{
    zelmo::cmn::Profile snapshot;
    bool confirming = false;
    {
        const std::lock_guard<std::mutex> lock(m_gameLock);
        // Of two writes queued close together, the second may find its changes already written by
        // the first and ends here.
        if (!m_loaded || !m_profile.hasUnwrittenChanges()) {
            return;
        }
        snapshot = m_profile;
        confirming = m_recordUnconfirmed;
    }

    const std::wstring path = vek::cmn::toWide(m_path);
    zelmo::cmn::Profile written;
    const zelmo::cmn::Profile::WriteResult result = snapshot.write(m_path, written);
    const std::wstring reason = vek::cmn::toWide(result.reason);
    switch (result.status) {
    case zelmo::cmn::Profile::WriteStatus::Written:
        break;
    case zelmo::cmn::Profile::WriteStatus::Busy:
        // m_recordUnconfirmed stays set, so a later write can still settle whether this game is a
        // record.
        m_log.warning(L"Profile " + path + L" not written now: " + reason +
                      (closing ? L"; the changes of this run are not kept."
                               : L"; it is written at the next change or when the game closes."));
        return;
    case zelmo::cmn::Profile::WriteStatus::Failed: {
        m_log.warning(L"Profile " + path + L" cannot be written (" + reason + L"); the record is not kept.");
        // No file to compare with: the record this run knows is the one it shows.
        const std::lock_guard<std::mutex> lock(m_gameLock);
        // The flags are checked again because newGame() may have cleared them while the disk was
        // busy; the result of the old game must not mark the new one.
        if (confirming && m_recordUnconfirmed && m_recorded) {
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

    const std::lock_guard<std::mutex> lock(m_gameLock);
    // The profile may have changed since the copy was made, so the snapshot goes along; simply
    // assigning the written values would drop those changes.
    m_profile.takeWritten(snapshot, written);
    // Only a game that beat the file's best as well is a new record.
    if (confirming && m_recordUnconfirmed && m_recorded) {
        m_recordUnconfirmed = false;
        // If this run knew 10, the file says 15 and the game reached wave 12, the previous record
        // becomes 15 and 12 is no new record; wave 17 would be one.
        m_previousRecord = std::max(m_previousRecord, result.fileBestWave);
        m_newRecord = m_recordWave > m_previousRecord;
    }
}

const std::vector<std::wstring>& GameRecord::gameOverLines(int wave, bool paused)
{
    const LinesShown shown{wave, m_profile.bestWave(), m_newRecord, paused};
    // The veil can ask at each frame and gets the same vector back while nothing changed. The
    // reference stays valid, but its lines are replaced at the next rebuild.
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

#pragma once

#include "vek/common/logchannel.hpp"
#include "vek/common/workerthread.hpp"
#include "zelmo/libzelmo-common/profile.hpp"

#include <optional>
#include <string>
#include <vector>

namespace zelmo::cmn {
class Game;
}

// The player's record beside the game of the design: the best wave and the games played, kept
// in the profile file from one run to the next, and the lines the game-over veil shows about
// it. It reads the file once, when the screen is first shown, counts each game in which a wave
// was started once, however it ends (game over, a new game, the window closed), and writes on a thread of its
// own: the disk may be slow (a write is synced), and neither the ticks nor the frames wait for it.
//
// The game lock guards everything here but the writes, which get a copy of the profile and
// reach only the file and the log.
class GameRecord
{
public:
    // path: the profile file; empty keeps the record for this run only.
    explicit GameRecord(std::string path);

    // Reads the file the first time; later calls do nothing.
    void load();
    bool isLoaded() const { return m_loaded; }
    const zelmo::cmn::Profile& profile() const { return m_profile; }

    // A new game begins: nothing of it is counted yet.
    void newGame();
    bool isRecorded() const { return m_recorded; }
    // Counts the game that ended at this wave; the profile to write, if a file is kept.
    std::optional<zelmo::cmn::Profile> recordGame(int wave);
    // A game that ends without a game over (the window closed, a new game in its place) counts
    // once a wave has been started in it, and is written when a file is kept.
    void recordUnfinished(const zelmo::cmn::Game& game);
    // After game over: the record before this game, and whether this game beat it.
    int previousRecord() const { return m_previousRecord; }
    bool isNewRecord() const { return m_newRecord; }

    // A setting kept in the file beside the record; the profile to write, if a file is kept.
    std::optional<zelmo::cmn::Profile> setAttribute(const std::string& name, const std::string& value);

    // Writes the profile given (a copy taken under the game lock) on the writing thread, after
    // the writes before it, and logs how it went; returns at once.
    void save(const zelmo::cmn::Profile& profile);
    // Returns once every write asked for so far is done (tests, tools).
    void waitForWrites() const { m_writer.waitIdle(); }

    // The game-over veil's lines for a game that reached this wave, headed by a line that says
    // so while the game is paused; rebuilt only when something they show changed.
    const std::vector<std::wstring>& gameOverLines(int wave, bool paused);

private:
    void write(const zelmo::cmn::Profile& profile);

    // The figures the lines were made from.
    struct LinesShown
    {
        int wave = -1;
        int best = -1;
        bool newRecord = false;
        bool paused = false;

        bool operator==(const LinesShown& o) const
        {
            return wave == o.wave && best == o.best && newRecord == o.newRecord && paused == o.paused;
        }
    };

    std::string m_path;
    zelmo::cmn::Profile m_profile;
    bool m_loaded = false;
    // Set once the game over of the current game has been counted.
    bool m_recorded = false;
    int m_previousRecord = 0;
    bool m_newRecord = false;
    LinesShown m_linesShown;
    std::vector<std::wstring> m_gameOverLines;
    vek::cmn::LogChannel m_log{L"Zelmo"};
    // Last, so that it is gone first: it finishes the writes still queued while the path and
    // the log are there.
    vek::cmn::WorkerThread m_writer;
};

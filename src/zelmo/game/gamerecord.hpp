#pragma once

#include "vek/common/logchannel.hpp"
#include "vek/common/workerthread.hpp"
#include "zelmo/libzelmo-common/profile.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace zelmo::cmn {
class Game;
}

// The player's record beside the game of the design: the best wave and the games played, kept
// in the profile file from one run to the next, and the lines the game-over veil shows about
// it. It reads the file once, when the screen is first shown, counts each game in which a wave
// was started once, however it ends (game over, a new game, the window closed), and writes on a
// thread of its own: the disk may be slow (a write is synced, and waits up to a second for another
// run's lock), and neither the ticks nor the frames wait for it.
//
// Another run may share the file, so a write reads it again and merges: what this run changed
// since its last write goes on top of what the file says then, and the run takes the result as
// its own. Until a write has compared this game's wave with the file's best, the game over
// shows no new record. A write that finds the lock held too long leaves its changes for the next
// write, and the last one is made when the record goes.
//
// The game lock guards the profile and the game-over state. The writing thread takes it only
// to copy the changes before a write and to take the merged values after it, never while it
// waits for the disk or the lock.
class GameRecord
{
public:
    // path: the profile file; empty keeps the record for this run only.
    GameRecord(std::mutex& gameLock, std::string path);
    // Makes the last write of what earlier writes left (game lock not held).
    ~GameRecord();

    GameRecord(const GameRecord&) = delete;
    GameRecord& operator=(const GameRecord&) = delete;

    // Reads the file the first time; later calls do nothing.
    void load();
    bool isLoaded() const { return m_loaded; }
    const zelmo::cmn::Profile& profile() const { return m_profile; }

    // A new game begins: nothing of it is counted yet.
    void newGame();
    bool isRecorded() const { return m_recorded; }
    // Counts the game that ended at this wave; true when a file is kept, and so a write is due
    // once the game lock is let go (write()).
    bool recordGame(int wave);
    // A game that ends without a game over (the window closed, a new game in its place) counts
    // once a wave has been started in it, and is written when a file is kept.
    void recordUnfinished(const zelmo::cmn::Game& game);
    // After game over: the record before this game, and whether this game beat it.
    int previousRecord() const { return m_previousRecord; }
    bool isNewRecord() const { return m_newRecord; }

    // A setting kept in the file beside the record; true when a write is due (write()).
    bool setAttribute(const std::string& name, const std::string& value);

    // Writes what this run changed and has not written yet on the writing thread, after the
    // writes before it, and logs how it went; returns at once.
    void write();
    // Returns once every write asked for so far is done (tests, tools).
    void waitForWrites() const { m_writer.waitIdle(); }

    // The game-over veil's lines for a game that reached this wave, headed by a line that says
    // so while the game is paused; rebuilt only when something they show changed.
    const std::vector<std::wstring>& gameOverLines(int wave, bool paused);

private:
    // On the writing thread; closing: the last chance, so a held lock loses the changes.
    void writeNow(bool closing);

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

    std::mutex& m_gameLock;
    std::string m_path;
    zelmo::cmn::Profile m_profile;
    bool m_loaded = false;
    // Set once the game over of the current game has been counted.
    bool m_recorded = false;
    int m_recordWave = 0;
    int m_previousRecord = 0;
    bool m_newRecord = false;
    // The game beat the record this run knew; a write tells whether it beat the file's too.
    bool m_recordUnconfirmed = false;
    LinesShown m_linesShown;
    std::vector<std::wstring> m_gameOverLines;
    vek::cmn::LogChannel m_log{L"Zelmo"};
    // Last, so that it is gone first: it finishes the writes still queued while the path and
    // the log are there.
    vek::cmn::WorkerThread m_writer;
};

#include "vek/common/ticktimerserver.hpp"

#include "vek/common/textutils.hpp"
#include "vek/core/assert.hpp"

namespace vek::cmn {

namespace {

constexpr std::int64_t kMicrosPerSec = 1000000;
// A batch longer than this is reported; every hundredth tick of a batch warns on the way.
constexpr std::uint64_t kQuietBatch = 5;
constexpr std::uint64_t kWarnEvery = 100;

}  // namespace

TickTimerServer::TickTimerServer(int ticksPerSec, Clock clock)
    : m_clock(std::move(clock)), m_ticksPerSec(ticksPerSec), m_start(m_clock())
{
    VEK_ASSERT(m_ticksPerSec > 0);
}

void TickTimerServer::setCallback(Callback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = std::move(callback);
}

void TickTimerServer::restart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_start = m_clock();
    m_ticks = 0;
    ++m_restarts;
}

void TickTimerServer::update()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        const std::int64_t due64 = m_ticksPerSec * (m_clock() - m_start) / kMicrosPerSec;
        const std::uint64_t due = static_cast<std::uint64_t>(due64);
        if (m_ticks >= due) {
            return;
        }
        // A restart from the callback ends the batch: the ticks counted for the old start are no
        // longer due, and the clock is read again.
        const std::uint64_t restarts = m_restarts;
        std::uint64_t batch = 0;
        while (m_ticks < due && m_restarts == restarts) {
            ++m_ticks;
            ++batch;
            const std::uint64_t tick = m_ticks;
            Callback callback = m_callback;
            lock.unlock();
            if (callback) {
                callback(tick);
            }
            lock.lock();
            if (batch % kWarnEvery == 0) {
                logLine(L"[WARNING] High tick timer srv (and increasing!) -- " + toWString(batch));
            }
        }
        if (batch > kQuietBatch) {
            logLine(L"Tick timer srv -- " + toWString(batch));
        }
    }
}

void TickTimerServer::logLine(const std::wstring& text)
{
    m_logger->log(text);
}

}  // namespace vek::cmn

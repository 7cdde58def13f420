/*
 * Puts level and channel name before a message, so "up" on channel "net" becomes "[WARNING, net]
 * up", and queues it on the shared logger.
 */
#include "vek/common/logchannel.hpp"

namespace vek::cmn {

LogChannel::LogChannel(const std::wstring& name) : m_logger(core::acquire), m_name(name) {}

void LogChannel::info(const std::wstring& message)
{
    m_logger->log(L"[INFO, " + m_name + L"] " + message);
}

void LogChannel::warning(const std::wstring& message)
{
    m_logger->log(L"[WARNING, " + m_name + L"] " + message);
}

void LogChannel::error(const std::wstring& message)
{
    m_logger->log(L"[ERROR, " + m_name + L"] " + message);
}

}  // namespace vek::cmn

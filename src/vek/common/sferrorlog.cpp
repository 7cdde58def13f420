/*
 * Stands in as the stream buffer of sf::err(), gathers the characters written in m_line and logs
 * each completed line. Text without a newline waits there for later writes or for the destructor.
 */
#include "vek/common/sferrorlog.hpp"

#include "vek/common/textutils.hpp"

#include <SFML/System/Err.hpp>

namespace vek::cmn {

// m_previous is declared last, so the log, mutex and line buffer exist before SFML can write here.
SfErrorLog::SfErrorLog() : m_log(L"SFML"), m_previous(sf::err().rdbuf(this)) {}

SfErrorLog::~SfErrorLog()
{
    sf::err().rdbuf(m_previous);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_line.empty()) {
        m_line += '\n';
        flushLines();
    }
}

SfErrorLog::int_type SfErrorLog::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        // End-of-file carries no character; any other value than eof reports success.
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize SfErrorLog::xsputn(const char* text, std::streamsize count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_line.append(text, static_cast<std::size_t>(count));
    flushLines();
    return count;
}

void SfErrorLog::flushLines()
{
    std::size_t start = 0;
    // With "a\r\nb" this logs "a" and leaves "b" for the next write; blank lines are dropped.
    for (std::size_t end = m_line.find('\n'); end != std::string::npos; end = m_line.find('\n', start)) {
        std::string line = m_line.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            m_log.logger().log(L"SFML: " + toWide(line));
        }
        start = end + 1;
    }
    m_line.erase(0, start);
}

}  // namespace vek::cmn

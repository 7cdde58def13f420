#pragma once

#include "vek/core/assert.hpp"

#include <stdexcept>

namespace zelmo::test {

// Thrown instead of aborting while an AssertCatcher is alive, so a test can check which
// assertion fired.
struct AssertionThrown : std::runtime_error
{
    explicit AssertionThrown(const vek::core::AssertionFailure& f)
        : std::runtime_error(f.expression), failure(f)
    {}
    vek::core::AssertionFailure failure;
};

class AssertCatcher
{
public:
    AssertCatcher()
        : m_previous(vek::core::setAssertHandler(
              [](const vek::core::AssertionFailure& f) { throw AssertionThrown(f); }))
    {}
    ~AssertCatcher() { vek::core::setAssertHandler(m_previous); }
    AssertCatcher(const AssertCatcher&) = delete;
    AssertCatcher& operator=(const AssertCatcher&) = delete;

private:
    vek::core::AssertHandler m_previous;
};

}  // namespace zelmo::test

#include "support/logcapture.hpp"
#include "vek/common/sferrorlog.hpp"

#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>

#include <string>
#include <vector>

TEST(SfErrorLog, SendsSfmlsErrorLinesToTheLogWhileItLives)
{
    zelmo::test::LogCapture log;
    std::streambuf* const before = sf::err().rdbuf();
    {
        vek::cmn::SfErrorLog route;
        EXPECT_NE(sf::err().rdbuf(), before);
        sf::err() << "Failed to load image \"x.png\". Reason: Unable to open file" << std::endl;
        // A line written in pieces is one line; an empty line is none; a last line without its
        // end still reaches the log when the route goes.
        sf::err() << "An internal OpenAL call failed in "
                  << "Sound.cpp(" << 37 << ")." << '\n'
                  << '\n';
        sf::err() << "two\nlines\r\nunfinished";
    }
    EXPECT_EQ(sf::err().rdbuf(), before) << "the earlier stream is given back";
    EXPECT_EQ(log.finishTexts(), (std::vector<std::string>{
                                     "SFML: Failed to load image \"x.png\". Reason: Unable to open file",
                                     "SFML: An internal OpenAL call failed in Sound.cpp(37).",
                                     "SFML: two",
                                     "SFML: lines",
                                     "SFML: unfinished",
                                 }));
}

#include "platform/qt/TerminationSignals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignalsTest, TheSignalsArriveInTheEventLoopInsteadOfEndingTheProcess)
{
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        TerminationSignals listener;
        ASSERT_TRUE(listener.isListening());
        QSignalSpy spy(&listener, &TerminationSignals::requested);
        ASSERT_EQ(::raise(signalNumber), 0);
        // The handler only wrote to the pipe: nothing has been emitted before the loop runs.
        EXPECT_EQ(spy.count(), 0);
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), signalNumber);
    }
}

TEST(TerminationSignalsTest, TheFormerHandlingComesBackWhenItGoes)
{
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals listener;
        struct sigaction during {};
        ::sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace

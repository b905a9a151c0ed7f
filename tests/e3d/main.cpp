#include <QCoreApplication>

#include <gtest/gtest.h>

// The sound bank needs an application object to reach the audio system, as in the runtime.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

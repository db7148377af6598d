#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>

// While it lives, one of the framework's assertions (named by its file and line) is expected: it is
// counted instead of failing the test. Every other assertion still fails the test that tripped it.
class ExpectedAssertion : public juce::Logger
{
public:
    explicit ExpectedAssertion (const juce::String& fileAndLine)
        : expected ("JUCE Assertion failure in " + fileAndLine)
        , previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }

    ~ExpectedAssertion() override { juce::Logger::setCurrentLogger (previous); }

    // Whether it has fired, waiting up to the given time for another thread to trip it.
    bool waitForIt (int timeoutMs) const
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
             count == 0 && juce::Time::getMillisecondCounter() < end;)
            juce::Thread::sleep (2);

        return count > 0;
    }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith (expected))
            ++count;
        else if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        else
            std::cerr << message << std::endl;
    }

    const juce::String expected;
    juce::Logger* previous;
    std::atomic<int> count { 0 };
};

#include "app/application.h"

// The framework's application runner builds the application object through this factory.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new vamba::StandaloneFilterApp();
}

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "instrument/processor.h"
#include "platform/folders.h"

namespace processor_lifecycle_test
{
const std::regex recordPattern { R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[chowdsp_log\] \[info\] (.*)$)" };

/** The messages of a log file, one per record (continuation lines of a record are left out). */
std::vector<std::string> messages_of (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);
    std::vector<std::string> messages;
    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();
        if (std::regex_match (text, match, recordPattern))
            messages.push_back (match[1].str());
    }
    return messages;
}

juce::Array<juce::File> log_files()
{
    return vamba::folders::log_folder().findChildFiles (juce::File::findFiles, false, "*.log");
}

/** The log file that appeared since `before` was listed. */
std::optional<juce::File> new_log_file (const juce::Array<juce::File>& before)
{
    for (const auto& file : log_files())
        if (! before.contains (file))
            return file;
    return std::nullopt;
}

/** Position of the first message that starts with `prefix`, or -1. */
int index_of (const std::vector<std::string>& messages, const std::string& prefix)
{
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i].rfind (prefix, 0) == 0)
            return (int) i;
    return -1;
}

TEST (ProcessorLifecycle, LogsConstructionAndDestructionInOrder)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    // No settings file yet (an earlier test of this process may have left one), but a folder to
    // write it to.
    const auto settingsFile = vamba::state::Global_State::get_save_file();
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    settingsFile.deleteFile();
    ASSERT_FALSE (settingsFile.exists());

    const auto before = log_files();
    auto first = std::make_unique<vamba::Vamba>();
    const auto firstLog = new_log_file (before);
    ASSERT_TRUE (firstLog.has_value());

    // A second processor while the first lives: shared settings and CPU record, a log of its own.
    const auto beforeSecond = log_files();
    auto second = std::make_unique<vamba::Vamba>();
    const auto secondLog = new_log_file (beforeSecond);
    ASSERT_TRUE (secondLog.has_value());
    EXPECT_EQ (&first->getState().global_state.get(), &second->getState().global_state.get());
    EXPECT_TRUE (settingsFile.existsAsFile()); // written with the defaults after the failed load
    second.reset();
    first.reset();

    const auto messages = messages_of (*firstLog);
    ASSERT_FALSE (messages.empty());
    EXPECT_EQ (messages.front(), "Starting log file: " + firstLog->getFullPathName().toStdString());

    const auto initializing = index_of (messages, "Initializing global state...");
    const auto missing = index_of (messages, "No global settings file yet: ");
    const auto resetting = index_of (messages, "Resetting global state...");
    const auto count = index_of (messages, "Total parameter count: ");
    ASSERT_GE (initializing, 0);
    EXPECT_EQ (missing, initializing + 1);
    // Files a first start does not find yet are no error.
    for (const auto& message : messages)
        EXPECT_EQ (message.find ("Error"), std::string::npos) << message;
    EXPECT_EQ (resetting, initializing + 2);
    const auto diagnostics = index_of (messages, "Version: ");
    EXPECT_GT (diagnostics, resetting);
    EXPECT_EQ (count, diagnostics + 1);
#if defined(__x86_64__) || defined(_M_X64)
    const auto features = index_of (messages, "CPU supports SSE: ");
    EXPECT_GT (features, 0);
    EXPECT_LT (features, initializing);
#endif

    // Last: the settings saved by the destructor, then the logger's closing line.
    ASSERT_GE (messages.size(), 2u);
    EXPECT_EQ (messages.back(), "Exiting gracefully...");
    EXPECT_EQ (messages[messages.size() - 2].rfind ("Saving global state to file ", 0), 0u) << messages[messages.size() - 2];

    const auto secondMessages = messages_of (*secondLog);
    EXPECT_EQ (index_of (secondMessages, "Initializing global state..."), -1);
    EXPECT_EQ (index_of (secondMessages, "CPU supports SSE: "), -1);
    EXPECT_GE (index_of (secondMessages, "Total parameter count: "), 0);
    ASSERT_FALSE (secondMessages.empty());
    EXPECT_EQ (secondMessages.back(), "Exiting gracefully...");
}
} // namespace processor_lifecycle_test

#include <gtest/gtest.h>

#include "app/settings_file.h"
#include "tests/core/state_test_helpers.h"
#include "tests/support/temp_folder.h"

// The application's own writer of its properties file, against the framework's reader.
namespace settings_file_test
{
juce::PropertiesFile::Options options_in (const juce::File& folder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Vamba";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    options.millisecondsBeforeSaving = -1;
    return options;
}

TEST (SettingsFile, WritesWhatTheFrameworkReadsBack)
{
    vamba::test::TempFolder temp;
    const auto folder = temp.folder.getChildFile ("Vamba"); // missing: the writer makes it
    juce::XmlElement device ("DEVICESETUP");
    device.setAttribute ("deviceType", "JACK");
    {
        juce::PropertiesFile settings (options_in (folder));
        settings.setValue ("windowX", 12);
        settings.setValue ("filterState", "5.abcdefg");
        settings.setValue ("audioSetup", &device);
        ASSERT_TRUE (vamba::write_settings_file (settings));
        EXPECT_FALSE (settings.needsToBeSaved());
    }

    const juce::PropertiesFile again (options_in (folder));
    EXPECT_TRUE (again.isValidFile());
    EXPECT_EQ (again.getIntValue ("windowX"), 12);
    EXPECT_EQ (again.getValue ("filterState"), "5.abcdefg");
    const auto setup = again.getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_TRUE (setup->isEquivalentTo (&device, false));

    // A value that is XML stands as a child element, as the framework writes it.
    const auto document = juce::XmlDocument::parse (again.getFile());
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->hasTagName ("PROPERTIES"));
    auto* value = document->getChildByAttribute ("name", "audioSetup");
    ASSERT_NE (value, nullptr);
    EXPECT_NE (value->getChildByName ("DEVICESETUP"), nullptr);
    EXPECT_FALSE (value->hasAttribute ("val"));
}

TEST (SettingsFile, AFailedWriteIsLoggedAndLeftToTryAgain)
{
    vamba::test::TempFolder temp;
    const auto folder = temp.folder.getChildFile ("Vamba");
    ASSERT_TRUE (folder.replaceWithText ("a file where the folder belongs"));

    juce::PropertiesFile settings (options_in (folder));
    settings.setValue ("windowX", 12);
    vamba::test::CapturedLog log;
    EXPECT_FALSE (vamba::write_settings_file (settings));
    EXPECT_TRUE (log.contains ("Unable to save the settings file: " + settings.getFile().getFullPathName().toStdString()));
    EXPECT_TRUE (settings.needsToBeSaved());
    settings.setNeedsToBeSaved (false); // the framework's writer, on destruction, is not the one under test
}
} // namespace settings_file_test

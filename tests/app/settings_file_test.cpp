/*
 * Checks the application's settings writer against the framework's properties reader: what it
 * writes reads back as written, with XML values as child elements. A failed write returns false,
 * logs the file's path with a reason and leaves the file marked as needing a save. A file with
 * owner-only permissions keeps them when rewritten and when kept aside as a backup.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/settings_file.h"
#include "tests/core/state_test_helpers.h"
#include "tests/support/file_permissions_hold.h"
#include "tests/support/temp_folder.h"

// The application's own writer of its properties file, against the framework's reader.
namespace settings_file_test
{
// Every test builds its PropertiesFile from these options, so writer and reader agree on the file,
// which is folder/Vamba.settings.
juce::PropertiesFile::Options options_in (const juce::File& folder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Vamba";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    // A negative delay turns off timed saving, so nothing but an explicit save or the destructor
    // writes the file.
    options.millisecondsBeforeSaving = -1;
    return options;
}

TEST (SettingsFile, WritesWhatTheFrameworkReadsBack)
{
    vamba::test::TempFolder temp;
    // Nothing is written when the object goes out of scope, because a successful write clears the
    // needs-saving flag.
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

    // A second object reads the file from disk, so the values come from the written file and not
    // from memory.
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
    // An XML value must not also be flattened into a val attribute.
    EXPECT_FALSE (value->hasAttribute ("val"));
}

TEST (SettingsFile, AFailedWriteIsLoggedAndLeftToTryAgain)
{
    vamba::test::TempFolder temp;
    const auto folder = temp.folder.getChildFile ("Vamba");
    // A plain file at the folder's path leaves the writer no way to create the folder.
    ASSERT_TRUE (folder.replaceWithText ("a file where the folder belongs"));

    juce::PropertiesFile settings (options_in (folder));
    settings.setValue ("windowX", 12);
    vamba::test::CapturedLog log;
    EXPECT_FALSE (vamba::write_settings_file (settings));
    EXPECT_TRUE (log.contains ("Unable to save the settings file: " + settings.getFile().getFullPathName().toStdString() + ": "));
    // A failed write leaves the flag set, so a later save tries again.
    EXPECT_TRUE (settings.needsToBeSaved());
    settings.setNeedsToBeSaved (false); // the framework's writer, on destruction, is not the one under test
}
// The two ways a write can fail inside an existing folder, each with the reason text its log line
// must end with.
struct WriteFailureCase
{
    const char* label;
    bool folderInPlaceOfTheFile; // otherwise the folder is read-only
    const char* reason;
};

constexpr WriteFailureCase writeFailureCases[] = {
    { "a folder where the file belongs", true, "a folder stands where the file should be" },
    { "a read-only folder", false, "permission denied" },
};

TEST (SettingsFile, AFailedWriteIsLoggedWithItsReason)
{
    for (const auto& c : writeFailureCases)
    {
        vamba::test::TempFolder temp;
        const auto folder = temp.folder.getChildFile ("Vamba");
        ASSERT_TRUE (folder.createDirectory()) << c.label;
        juce::PropertiesFile settings (options_in (folder));
        settings.setValue ("windowX", 12);
        // Either a directory takes the file's own path, or the folder loses write permission with
        // mode 0555.
        if (c.folderInPlaceOfTheFile)
            ASSERT_TRUE (settings.getFile().createDirectory()) << c.label;
        else
            ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0) << c.label;

        vamba::test::CapturedLog log;
        {
            // The write is tried only while the hold reports that it holds.
            const vamba::test::FilePermissionsHold hold;
            ASSERT_TRUE (hold.holds()) << c.label;
            EXPECT_FALSE (vamba::write_settings_file (settings)) << c.label;
        }
        // The reason comes after the file's path and its colon.
        EXPECT_TRUE (log.contains ("Unable to save the settings file: " + settings.getFile().getFullPathName().toStdString() + ": " + c.reason)) << c.label;
        settings.setNeedsToBeSaved (false); // the framework's writer, on destruction, is not the one under test
    }
}

mode_t permissions_of (const juce::File& file)
{
    struct stat info {};
    // Only the permission bits count; a failed stat gives 0, so a missing file fails every 0600
    // check.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST (SettingsFile, APrivateFileStaysPrivateWrittenAgainAndKeptAside)
{
    vamba::test::TempFolder temp;
    const auto folder = temp.folder.getChildFile ("Vamba");
    {
        juce::PropertiesFile settings (options_in (folder));
        settings.setValue ("windowX", 12);
        ASSERT_TRUE (vamba::write_settings_file (settings));
    }
    const auto file = folder.getChildFile ("Vamba.settings");
    // The file is narrowed to owner-only before the rewrite, so the check below shows the writer
    // keeps an existing mode.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    juce::PropertiesFile settings (options_in (folder));
    settings.setValue ("windowX", 13);
    ASSERT_TRUE (vamba::write_settings_file (settings));
    EXPECT_EQ (permissions_of (file), 0600u);

    // A stored state that is no state document: the whole file is kept aside, as private.
    settings.setValue ("filterState", juce::MemoryBlock ("not a state", 11).toBase64Encoding());
    ASSERT_TRUE (vamba::write_settings_file (settings));
    juce::PropertiesFile damaged (options_in (folder));
    // filterState is valid base-64 here but decodes to no state, so the check logs exactly one
    // line naming the backup.
    const auto check = vamba::check_settings_file (damaged);
    ASSERT_EQ (check.log_lines.size(), 1);
    const auto backup = folder.getChildFile ("Vamba.settings.bak");
    EXPECT_TRUE (check.log_lines[0].contains ("settings file kept as " + backup.getFullPathName())) << check.log_lines[0];
    // The backup is a byte-for-byte copy, and it stays owner-only like the file it copies.
    EXPECT_EQ (backup.loadFileAsString(), file.loadFileAsString());
    EXPECT_EQ (permissions_of (backup), 0600u);
    // Both objects are marked clean, so their destructors write nothing over the files just
    // checked.
    damaged.setNeedsToBeSaved (false);
    settings.setNeedsToBeSaved (false);
}
} // namespace settings_file_test

/*
 * Exercises Image_Cache, the shared cache of skin images. A get for a tag returns a stable Image
 * pointer at once: the two backgrounds are decoded on the spot, while every other tag stays
 * invalid until a job posted to the waveform background thread decodes it and repaints the editor
 * that asked. Test_Skin replaces the cache's open_resource so each test sees which files were
 * opened and in what order, and Painted_Editor counts whole-image invalidations to detect
 * repaints. Cache_User bundles an editor, a cache reference and a View_Set that keeps the waveform
 * thread running. The tests cover one decoding per tag, repaints that reach only the asking
 * editor, editors closing while jobs are in flight, failing files, and the last holder clearing
 * the cache.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/image_cache.h"
#include "gui/waveform_views/waveform_view_background_thread.h"
#include "tests/gui/waveform_views/view_set.h"
#include "tests/support/log_capture.h"

namespace vamba::gui
{
namespace image_cache_test
{
    using skin::Image_Tag;

    /** Where an editor hands the cache's decodings: the waveform previews' background thread. */
    void post_to_waveform_thread (Image_Cache::Job&& job)
    {
        // A temporary pointer is enough here because the previews of a live Cache_User hold the
        // thread too, so posting does not leave the thread with no other holder.
        juce::SharedResourcePointer<WaveformViewBackgroundThread>()->post_job (std::move (job));
    }

    /** A resource set of tiny skin images that records the files it is asked for (from any thread). */
    struct Test_Skin
    {
        static std::span<const char> open (std::string_view file_name)
        {
            // The lock is needed because open runs on the waveform thread for deferred tags while
            // the test thread reads opened_files.
            const std::scoped_lock lock (mutex);
            opened.emplace_back (file_name);
            // Every name is recorded, including rejected ones, before a non-PNG name throws.
            if (! file_name.ends_with (".png"))
                throw std::runtime_error ("no such file");
            // Every PNG name gets the same 4 by 2 image, which is why a decoded Fader is expected
            // to be 4 wide.
            return { static_cast<const char*> (png().getData()), png().getSize() };
        }

        static std::vector<std::string> opened_files()
        {
            const std::scoped_lock lock (mutex);
            // Returns a copy taken under the lock, so the caller can inspect it while the thread
            // keeps appending.
            return opened;
        }

        static const juce::MemoryBlock& png()
        {
            // The image is built once on first use and kept for the program's lifetime, so the
            // spans open hands out stay valid.
            static const juce::MemoryBlock bytes = []
            {
                juce::Image image (juce::Image::ARGB, 4, 2, true);
                image.clear (image.getBounds(), juce::Colours::darkgrey);
                juce::MemoryOutputStream out;
                juce::PNGImageFormat().writeImageToStream (image, out);
                return out.getMemoryBlock();
            }();
            return bytes;
        }

        static inline std::mutex mutex;
        static inline std::vector<std::string> opened;
    };

    /** A visible root editor that counts the repaints asked of it (its cached image is told to
        redraw everything on each), without a window on screen. */
    struct Painted_Editor : juce::Component
    {
        struct Repaint_Counter : juce::CachedComponentImage
        {
            explicit Repaint_Counter (int& count) : repaints (count) {}
            void paint (juce::Graphics&) override {}
            // Only whole-image invalidations are counted as repaints; partial ones are accepted
            // without counting.
            bool invalidateAll() override { return ++repaints, true; }
            bool invalidate (const juce::Rectangle<int>&) override { return true; }
            void releaseResources() override {}
            int& repaints;
        };

        Painted_Editor()
        {
            setBounds (0, 0, 40, 30);
            setVisible (true);
            // The component takes ownership of the counter and deletes it with itself; the counter
            // writes into paints by reference.
            setCachedComponentImage (new Repaint_Counter (paints));
        }
        int paints = 0;
    };

    /** An open editor as far as the cache sees it: a cache holder and the previews, which keep
        the waveform thread running. */
    struct Cache_User
    {
        // open_resource belongs to the shared cache, so setting it here switches every holder of
        // that cache, including other Cache_Users in the same test.
        explicit Cache_User (Vamba& processor) : previews (processor) { cache->open_resource = &Test_Skin::open; }

        // Each request names this user's own editor as the one to repaint and posts any deferred
        // decoding to the waveform thread.
        juce::Image* get (Image_Tag tag) { return cache->get (tag, editor, &post_to_waveform_thread); }

        // Members are destroyed in reverse order: first the previews, then the cache reference,
        // then the editor.
        Painted_Editor editor;
        juce::SharedResourcePointer<Image_Cache> cache;
        test::View_Set previews;
    };

    class ImageCache : public ::testing::Test
    {
    protected:
        ImageCache()
        {
            // The recorded list is static and outlives each test, so it is emptied under the same
            // lock at the start of every test.
            const std::scoped_lock lock (Test_Skin::mutex);
            Test_Skin::opened.clear();
        }

        // Wakes the shared thread so it runs the jobs that get has posted.
        static void wake_thread() { juce::SharedResourcePointer<WaveformViewBackgroundThread>()->notify(); }

        juce::ScopedJuceInitialiser_GUI gui;
        std::unique_ptr<Vamba> processor = test::make_processor();
    };

    struct FileCase
    {
        Image_Tag tag;
        const char* file;
        // True for the tags get decodes before returning, false for those left to the waveform
        // thread.
        bool at_once;
    };

    // Requests follow this order, and so the list of opened files is expected in this order too.
    constexpr FileCase file_cases[] {
        { Image_Tag::BG, "Vamba_BG_D.png", true },
        { Image_Tag::Mix_BG, "Vamba_Mix_BG.png", true },
        { Image_Tag::Fader, "Vamba_Fader_D.png", false },
        { Image_Tag::Calibration_Ring_Base, "Vamba_Calibration_Ring_Base_D.png", false },
        { Image_Tag::Buttons_Human, "Vamba_Buttons_Human_D.png", false },
        { Image_Tag::Buttons_Limit, "Vamba_Buttons_Limit_D.png", false },
        { Image_Tag::Buttons_Other, "Vamba_Buttons_Other_D.png", false },
        { Image_Tag::Buttons_Mix, "Vamba_Buttons_Mix_D.png", false },
        { Image_Tag::Buttons_Reverb, "Vamba_Buttons_Reverb_D.png", false },
        { Image_Tag::Slider_Base, "Vamba_Slider_Base.png", false },
        { Image_Tag::Knob_Base, "Vamba_Knob_Base.png", false },
    };

TEST_F (ImageCache, DecodesTheBackgroundsAtOnceAndTheRestOnTheWaveformThread)
{
    Cache_User user (*processor);
    for (const auto& c : file_cases)
    {
        auto* image = user.get (c.tag);
        ASSERT_NE (image, nullptr);
        // Only BG and Mix_BG are valid straight after get; every other pointer is non-null but
        // empty.
        EXPECT_EQ (image->isValid(), c.at_once) << c.file;
    }

    wake_thread();
    // Polls until every tag is valid; each call returns the same pointer, which the finished job
    // fills in.
    ASSERT_TRUE (test::run_messages_until ([&]
                                           {
                                               for (const auto& c : file_cases)
                                                   if (! user.get (c.tag)->isValid())
                                                       return false;
                                               return true;
                                           }));
    EXPECT_EQ (user.get (Image_Tag::Fader)->getWidth(), 4);

    const auto opened = Test_Skin::opened_files();
    // Exactly one open per tag, in request order: the two backgrounds during get, then the rest as
    // the thread ran the jobs in the order they were posted.
    ASSERT_EQ (opened.size(), std::size (file_cases));
    for (size_t i = 0; i < opened.size(); ++i)
        EXPECT_EQ (opened[i], file_cases[i].file);
}

TEST_F (ImageCache, ATagRequestedTwiceHasOneAddressAndOneDecoding)
{
    Cache_User user (*processor);
    auto* first = user.get (Image_Tag::Knob_Base);
    // The pointer is stable before decoding, and the check after decoding shows it stays stable
    // afterwards.
    EXPECT_EQ (user.get (Image_Tag::Knob_Base), first);

    wake_thread();
    ASSERT_TRUE (test::run_messages_until ([&] { return first->isValid(); }));
    EXPECT_EQ (user.get (Image_Tag::Knob_Base), first);
    // Two requests before decoding and one after it still lead to a single open.
    EXPECT_EQ (Test_Skin::opened_files(), std::vector<std::string> { "Vamba_Knob_Base.png" });
}

TEST_F (ImageCache, AFinishedJobRepaintsTheEditorThatAskedAndNoOther)
{
    Cache_User first (*processor);
    Cache_User second (*processor);
    // Counts are taken as baselines, since construction may already have caused repaints.
    const int first_paints = first.editor.paints, second_paints = second.editor.paints;

    auto* fader = first.get (Image_Tag::Fader);
    wake_thread();
    ASSERT_TRUE (test::run_messages_until ([&] { return first.editor.paints > first_paints; }));
    EXPECT_TRUE (fader->isValid());
    test::run_messages_for (100);
    // After a further run the second editor's count is unchanged, so the finished job repainted
    // only the editor that asked.
    EXPECT_EQ (second.editor.paints, second_paints);

    // The second editor finds the image decoded and decodes nothing.
    EXPECT_EQ (second.get (Image_Tag::Fader), fader);
    // The second user's get finds the decoded image, so the file is not opened again.
    EXPECT_EQ (Test_Skin::opened_files().size(), 1u);
}

TEST_F (ImageCache, AJobOutlivingItsEditorStoresTheImageAndRepaintsNothingDestroyed)
{
    auto closing = std::make_unique<Cache_User> (*processor);
    Cache_User staying (*processor);

    auto* slider = closing->get (Image_Tag::Slider_Base);
    wake_thread();
    // The job decodes and hands its image over while the message thread is busy closing the first
    // editor.
    juce::Thread::sleep (100);
    // The first user's editor is destroyed after its job may already have handed over its image
    // and asked for a repaint.
    closing.reset();

    // AddressSanitizer watches the job's repaint.
    ASSERT_TRUE (test::run_messages_until ([&] { return slider->isValid(); }));
    // The image the closed editor asked for stays in the shared cache for the remaining holder.
    EXPECT_EQ (staying.get (Image_Tag::Slider_Base), slider);
}

TEST_F (ImageCache, AJobOutlivingTheLastEditorStoresNothing)
{
    auto closing = std::make_unique<Cache_User> (*processor);
    closing->get (Image_Tag::Slider_Base);
    wake_thread();
    // The job decodes and hands its image over while the message thread is busy closing the last
    // editor, which frees the cache; AddressSanitizer watches the handing over.
    for (int waited = 0; waited < 10000 && Test_Skin::opened_files().empty(); waited += 5)
        juce::Thread::sleep (5);
    ASSERT_EQ (Test_Skin::opened_files().size(), 1u);
    juce::Thread::sleep (100);
    // Destroying the only user drops the last reference to the cache while the job may still be
    // finishing.
    closing.reset();
    test::run_messages_for (100);

    Cache_User next (*processor);
    // The new cache starts empty: the late job's image was not stored in it, and a deferred tag
    // reads invalid until a new job runs.
    EXPECT_FALSE (next.get (Image_Tag::Slider_Base)->isValid());
}

TEST_F (ImageCache, AFileThatIsMissingOrDoesNotDecodeLeavesANullImage)
{
    Cache_User user (*processor);
    // An open that throws leaves BG invalid, and the exception does not leave get.
    user.cache->open_resource = [] (std::string_view) -> std::span<const char> { throw std::runtime_error ("gone"); };
    EXPECT_FALSE (user.get (Image_Tag::BG)->isValid());

    // The job runs on nine bytes that are not an image, decoding fails, and the slot keeps a
    // non-null but invalid image.
    user.cache->open_resource = [] (std::string_view) -> std::span<const char> { return { "not a png", 9 }; };
    auto* fader = user.get (Image_Tag::Fader);
    wake_thread();
    test::run_messages_for (200);
    EXPECT_NE (fader, nullptr);
    EXPECT_FALSE (fader->isValid());
}

TEST_F (ImageCache, TheLastHolderClearsItOnceAndTheNextEditorDecodesAgain)
{
    test::LogCapture log;
    {
        Cache_User first (*processor);
        Cache_User second (*processor);
        first.get (Image_Tag::BG);
        // Both holders refer to one cache object.
        EXPECT_EQ (&*first.cache, &*second.cache);
    }
    // Destroying both holders logs the clearing line once, at the last release.
    EXPECT_EQ (log.starting_with ("Clearing image cache...").size(), 1u);

    Cache_User again (*processor);
    EXPECT_TRUE (again.get (Image_Tag::BG)->isValid());
    // Two opens in all, one for the first cache and one for the new one, which shows the cleared
    // cache kept nothing.
    EXPECT_EQ (Test_Skin::opened_files().size(), 2u);
}

TEST_F (ImageCache, TwoCachesCloseInEitherOrder)
{
    for (const bool first_closes_first : { true, false })
    {
        auto first = std::make_unique<Cache_User> (*processor);
        auto second = std::make_unique<Cache_User> (*processor);
        for (const auto& c : file_cases)
        {
            first->get (c.tag);
            second->get (c.tag);
        }
        wake_thread();
        // The short sleep lets the thread start on jobs from both users before one of them closes.
        juce::Thread::sleep (30);
        (first_closes_first ? first : second).reset();
        test::run_messages_for (100);
        auto& staying = first_closes_first ? second : first;
        // The surviving user's image still becomes valid after the other closes, whichever of the
        // two closed first.
        EXPECT_TRUE (test::run_messages_until ([&] { return staying->get (Image_Tag::Knob_Base)->isValid(); }));
        staying.reset();
    }
}
} // namespace image_cache_test
} // namespace vamba::gui

namespace vamba::gui
{
namespace image_cache_test
{
TEST_F (ImageCache, EverySkinImageOfTheGuiResourcesDecodes)
{
    const juce::SharedResourcePointer<Image_Cache> cache; // opens the program's own resource set
    test::View_Set previews (*processor);
    juce::Component editor;
    // No open_resource is set here, so the cache reads the real skin files from the program's
    // resources.
    for (const auto& c : file_cases)
        cache->get (c.tag, editor, &post_to_waveform_thread);

    wake_thread();
    EXPECT_TRUE (test::run_messages_until ([&]
                                           {
                                               for (const auto& c : file_cases)
                                                   if (! cache->get (c.tag, editor, &post_to_waveform_thread)->isValid())
                                                       return false;
                                               return true;
                                           }));
    // The skins are drawn at twice the canvas size.
    EXPECT_EQ (cache->get (Image_Tag::BG, editor, &post_to_waveform_thread)->getWidth(), 2 * 1822);
}
} // namespace image_cache_test
} // namespace vamba::gui

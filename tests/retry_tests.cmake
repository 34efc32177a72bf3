# Tests that may run up to three times: those that start the real application, a JACK server or
# depend on timers firing in time, which a loaded machine can starve. Each list is a gtest
# filter over its folder's executable; the tests it names carry the ctest label "retry".
# Every other test runs once: one that fails under load is mended, not retried.

# Every application test starts the real program (and some a JACK server); the constrainer's do not.
set(VAMBA_RETRY_TESTS_app "JackHit.*:JackOutput.*:JackMissing.*:StandaloneApp.*:Window.*:AppKit.*:WindowPlacement.*:PackImport.*")

# A click timed by the clock: it returns within half a second while another program holds the
# metadata lock.
set(VAMBA_RETRY_TESTS_gui "ColourTagLock.AClickWhileAnotherProgramHoldsTheLockReturnsAtOnceAndIsWrittenWhenItLetsGo")

# A delayed call must not have run 50 ms into its 400: a stalled loop overshoots that.
set(VAMBA_RETRY_TESTS_framework "LaterCall.AfterADelayRunsOnceNotBefore")

# A quit that waits for a lock another program lets go of a moment later.
set(VAMBA_RETRY_TESTS_presets "WaitingChanges.AQuitWaitsBrieflyForALockAnotherProgramLetsGoOf")

#pragma once

namespace vamba::gui
{
class Context;

/** Randomises the whole instrument and logs "Randomizing all {n} parameters (Calibration
    parameters: {flag})!". The list and the text live in the context's scratch arena for the call
    only, also when something throws. Message thread. */
void randomise_all (Context& context, bool calibration);
} // namespace vamba::gui

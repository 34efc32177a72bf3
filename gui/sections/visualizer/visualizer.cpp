#include "gui/sections/visualizer/visualizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "dsp/kit/maths/fast_db.h"
#include "gui/context/context.h"
#include "gui/look/palette.h"
#include "gui/sections/visualizer/visualizer_layout.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace layout = visualizer_layout;

float visualizer_layout::voice_alpha (float peak) noexcept
{
    const auto db = dsp::fast_gain_to_db (peak, -60.0f);
    return std::sqrt ((std::min (db, 0.0f) + 60.0f) / 60.0f);
}

namespace
{
    const juce::PathStrokeType outline_stroke { layout::outline_thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::butt };

    /** One edge as a straight 4-unit bar, run past both corners so the next edge joins it cleanly. */
    void draw_edge (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
    {
        const auto edge = juce::Line<float> { from, to }.withLengthenedStart (layout::edge_overhang).withLengthenedEnd (layout::edge_overhang);
        g.drawLine (edge, layout::outline_thickness);
    }

    using Step_Colours = Visualizer::Step_Colours;

    /** The colours of the voices sounding from a hit on one step, in voice order. */
    Step_Colours step_colours (uint32_t mask, const Editor_Link& link)
    {
        Step_Colours result;
        for (size_t v = 0; v < num_voices; ++v)
        {
            if (((mask >> v) & 1u) == 0)
                continue;
            const auto peak = link.voice_meter (static_cast<Voice> (v)).peak;
            result.colours[result.count++] = constants::voice_colour (v).withAlpha (layout::voice_alpha (peak));
        }
        return result;
    }

    /** The ramp round one hexagon: colour n at n / 6 (a seventh and later ones pile up at the end),
        closed by the first colour again, so the last edge always comes home to it. */
    juce::ColourGradient colour_ramp (const Step_Colours& lit)
    {
        juce::ColourGradient ramp;
        for (size_t n = 0; n < lit.count; ++n)
            ramp.addColour (std::min ((double) n / 6.0, 1.0), lit.colours[n]);
        ramp.addColour (1.0, lit.colours[0]);
        return ramp;
    }
} // namespace

bool Visualizer::Step_Colours::operator== (const Step_Colours& other) const noexcept
{
    if (count != other.count)
        return false;
    for (size_t n = 0; n < count; ++n)
        if (colours[n] != other.colours[n])
            return false;
    return true;
}

juce::Rectangle<int> Visualizer::step_area (int step) noexcept
{
    static const auto areas = [] {
        std::array<juce::Rectangle<int>, layout::num_steps> result;
        for (int s = 0; s < layout::num_steps; ++s)
        {
            const auto [centre, corners] = layout::step_hexagon (s);
            std::array<juce::Point<float>, 6> points;
            for (size_t j = 0; j < points.size(); ++j)
                points[j] = centre + (*corners)[j];
            const auto bounds = juce::Rectangle<float>::findAreaContainingPoints (points.data(), (int) points.size());
            result[(size_t) s] = bounds.expanded (layout::edge_reach).getSmallestIntegerContainer();
        }
        return result;
    }();
    return areas[(size_t) step];
}

Visualizer::Visualizer (Context& c)
    : juce::Component ("Visualizer"),
      Display_Poll (c.link, timer_period_ms),
      context (c)
{
    setInterceptsMouseClicks (false, false);
}

Visualizer::~Visualizer() = default;

bool Visualizer::tick()
{
    const auto db = context.link.output_level_db();
    level = layout::smoothed_level (level, layout::level_target (db));
    if (const auto now = layout::ring_count (level); now != rings)
    {
        rings = now;
        repaint (rings_bounds);
    }

    // A step is drawn from what this tick saw, so a repaint is due only where that changed.
    for (int step = 0; step < layout::num_steps; ++step)
    {
        const auto lit = step_colours (context.link.step_mask (step), context.link);
        if (lit == steps[(size_t) step])
            continue;
        steps[(size_t) step] = lit;
        repaint (step_area (step));
    }

    // A level below the first ring's (and falling, as nothing sounds) never lights one; a louder
    // target later is taken at once, whatever the level was, so it need not fall any further.
    if (rings != 0)
        return false;
    for (const auto& lit : steps)
        if (lit.count != 0)
            return false;
    return true;
}

void Visualizer::resized()
{
    // The drawing has one size whatever the bounds: the editor scales the canvas as a whole.
    hexagon.clear();
    hexagon.startNewSubPath (layout::centre_hexagon[0]);
    for (size_t i = 1; i < layout::centre_hexagon.size(); ++i)
        hexagon.lineTo (layout::centre_hexagon[i]);
    hexagon.closeSubPath();

    const auto centre = hexagon.getBounds().getCentre();
    juce::Path outer_ring;
    outline_stroke.createStrokedPath (outer_ring, hexagon, juce::AffineTransform::scale (layout::outer_ring_scale, layout::outer_ring_scale, centre.x, centre.y));
    rings_bounds = outer_ring.getBounds().expanded (1.0f).getSmallestIntegerContainer();
}

void Visualizer::paint (juce::Graphics& g)
{
    if (! hexagon.isEmpty() && ! g.getClipBounds().isEmpty())
    {
        g.setColour (layout::grey);
        g.strokePath (hexagon, outline_stroke);
    }

    if (g.clipRegionIntersects (rings_bounds))
        paint_rings (g);

    g.setColour (layout::grey);
    for (int position = 0; position < 8; ++position)
    {
        // Only a hexagon the repaint reaches is worth building edges for.
        if (! g.clipRegionIntersects (step_area (2 * position)))
            continue;
        const auto centre = layout::big_centre (position);
        for (size_t j = 0; j < 6; ++j)
            draw_edge (g, centre + layout::big_corners[j], centre + layout::big_corners[(j + 1) % 6]);
    }

    paint_steps (g);
}

void Visualizer::paint_rings (juce::Graphics& g) const
{
    const auto centre = hexagon.getBounds().getCentre();
    // Accumulated step by step, as the rings shrink inwards and fade.
    float scale = 1.0f;
    float alpha = 1.0f;
    for (int i = 0; i < rings; ++i)
    {
        scale -= 0.165f;
        alpha *= 0.7f;
        g.setColour (layout::ring_colour.withAlpha (alpha));
        g.strokePath (hexagon, outline_stroke, juce::AffineTransform::scale (scale, scale, centre.x, centre.y));
    }
}

void Visualizer::paint_steps (juce::Graphics& g) const
{
    for (int step = 0; step < layout::num_steps; ++step)
    {
        const auto& lit = steps[(size_t) step];
        if (lit.count == 0)
            continue; // a silent step keeps the grey outline (even) or stays unseen (odd)
        if (! g.clipRegionIntersects (step_area (step)))
            continue;

        const auto ramp = colour_ramp (lit);
        const auto [centre, corners] = layout::step_hexagon (step);
        for (size_t e = 1; e <= 6; ++e)
        {
            const auto from = centre + (*corners)[e - 1];
            const auto to = centre + (*corners)[e % 6];
            const auto start = ramp.getColourAtPosition ((double) (e - 1) / 6.0);
            const auto end = ramp.getColourAtPosition ((double) e / 6.0);
            // A one-voice step (the usual case) needs no gradient: a plain fill is cheaper.
            if (start == end)
                g.setColour (start);
            else
                g.setGradientFill (juce::ColourGradient { start, from, end, to, false });
            draw_edge (g, from, to);
        }
    }
}
} // namespace vamba::gui

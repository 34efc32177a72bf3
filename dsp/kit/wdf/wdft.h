#pragma once

/** The wave-digital-filter kit: one-port elements, sources, two-port adaptors and the polarity
    inverter, the diode root, R-type adaptors, and the scoped deferral of impedance propagation. */
#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/base_wdf.h"
#include "dsp/kit/wdf/diode.h"
#include "dsp/kit/wdf/impedance_propagation.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/rtype_adaptor.h"
#include "dsp/kit/wdf/sources.h"

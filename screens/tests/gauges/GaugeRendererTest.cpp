#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeRenderer.h>

#include <gtest/gtest.h>

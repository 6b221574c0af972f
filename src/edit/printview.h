// The print view form ("Print View"): whether the front window is plotted
// at screen size or at a ratio, and the plot title, kept in the front
// window's record (this program prints nothing; the form only records the
// choice). The ratio rule reads "1/4", "2.5", "2,5", "1 1/2" or "3:4"-style
// texts.
//
// Guarantees: the ratio never divides by zero (a zero denominator gives
// 1.0) and a ratio of 0 becomes the scale 1.0; the title is cut to the
// record's 100 characters.
#pragma once
#include <cstdint>

enum : int32_t {
    kFormPrintView = 59101,   // "Print View"
    kItemScreenPlot = 59110,
    kItemScaledPlot = 59112,
    kItemPlotTitle = 59114,
    kItemPlotRatio = 59116,
    kItemDeviceSetup = 59118,
    kPrintScaleGroup = 1,     // the radio group of the two plot kinds
};

// The print scale of "Screen Plot": fit to the screen.
inline constexpr double kPrintScaleScreen = 65535.0;
inline constexpr char kLabelScreenPlot[] = "Screen Plot";
inline constexpr char kLabelScaledPlot[] = "Scaled Plot";
inline constexpr char kLabelPlotTitle[] = "Plot Title      ";
inline constexpr char kLabelPlotRatio[] = "Plotting Ratio  ";
inline constexpr char kLabelDeviceSetup[] = "Device Setup... ";

// The ratio rule: the number of a short text of digits, blanks, ".", ",",
// "/" and ":"; an empty text and a zero denominator give 1.0.
double PlotRatio(const char* text);
// 1 for OK, else 0.
int32_t printScaleDialog();

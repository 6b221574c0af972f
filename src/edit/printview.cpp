// The print view form and the ratio rule.
#include "edit/printview.h"

#include <cstdio>
#include <string>

#include "db/shellsvc.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "shell/dlglayer.h"

namespace {

// Shows the form for the plot scale and title and, on OK, stores both in the front window's
// record. printScaleDialog builds the fields and hands PrintViewOk to the host's runForm.
// PrintViewOk reads the fields back by the same labels and lets PlotRatio turn the ratio text into
// a number.
inline constexpr char kTitlePrintView[] = "Print View";
inline constexpr char kRatioStart[] = "1/1";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanks(const char*& s) {
    while (*s == ' ') ++s;
}

// The whole number of the digits at s (0 without any); *count the digits.
double ReadWhole(const char*& s, int32_t* count = nullptr) {
    // Held as a double, so a long run of digits cannot overflow an integer.
    double v = 0;
    int32_t n = 0;
    for (; IsDigit(*s); ++s, ++n) v = v * 10 + (*s - '0');
    if (count) *count = n;
    return v;
}

void DeviceSetup(EditForm*) {
    PrinterSetup();
}

int32_t PrintViewOk(EditForm* form) {
    AppWindow* w = FrontAppWindow();
    std::snprintf(w->plotTitle, sizeof w->plotTitle, "%s",
                  FormField(*form, kLabelPlotTitle).text.c_str());
    if (FormRadioSet(*form, kPrintScaleGroup) == kLabelScreenPlot) {
        w->printScale = kPrintScaleScreen;
        return kFormAccepted;
    }
    // PlotRatio gives 0 for texts such as "x" or "0/4"; these are stored as 1.0.
    const double ratio = PlotRatio(FormField(*form, kLabelPlotRatio).text.c_str());
    w->printScale = ratio == 0 ? 1.0 : ratio;
    return kFormAccepted;
}

} // namespace

double PlotRatio(const char* text) {
    const char* s = text ? text : "";
    SkipBlanks(s);
    if (*s == 0) return 1.0;
    const double a = ReadWhole(s);
    SkipBlanks(s);
    if (*s == '.' || *s == ',') {
        ++s;
        int32_t count = 0;
        double fraction = ReadWhole(s, &count);
        // The digit count sets the decimal places, so leading zeros keep their weight: "2.05"
        // reads 5 from two digits and adds 0.05 to 2.
        for (int32_t k = 0; k < count; ++k) fraction /= 10;
        return a + fraction;
    }
    if (*s == '/') {
        ++s;
        const double b = ReadWhole(s);
        return b == 0 ? 1.0 : a / b;
    }
    // With a slash or colon behind it, the second number is a numerator: "1 1/2" gives 1 + 1 / 2 =
    // 1.5.
    if (IsDigit(*s)) {
        const double c = ReadWhole(s);
        SkipBlanks(s);
        if (*s != '/' && *s != ':') return a + c;
        ++s;
        const double d = ReadWhole(s);
        return d == 0 ? 1.0 : a + c / d;
    }
    return a;
}

int32_t printScaleDialog() {
    const AppWindow* w = FrontAppWindow();
    EditForm form;
    form.key = kFormPrintView;
    form.title = kTitlePrintView;
    FormRadio(form, kLabelScreenPlot, kPrintScaleGroup, true, kItemScreenPlot);
    FormRadio(form, kLabelScaledPlot, kPrintScaleGroup, false, kItemScaledPlot);
    FormText(form, kLabelPlotTitle, w->plotTitle, kItemPlotTitle);
    // The ratio starts at 1/1 whatever printScale holds; only the title comes from the record.
    FormText(form, kLabelPlotRatio, kRatioStart, kItemPlotRatio);
    FormButton(form, kLabelDeviceSetup, &DeviceSetup, kItemDeviceSetup);
    return EHost().runForm(&form, &PrintViewOk) ? 1 : 0;
}

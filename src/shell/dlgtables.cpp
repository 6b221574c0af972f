// The dialog and control tables, row for row in table order, and their
// lookups. Labels and titles are the catalogue texts at the keys.
#include "shell/dlgtables.h"

#include "toolbox/ui/xdlg.h"

namespace {
constexpr uint8_t K = kItemPushButton;
constexpr uint8_t C = kItemCheckBox;
constexpr uint8_t R = kItemRadioButton;
constexpr uint8_t B = kItemScrollBar;
constexpr uint8_t E = kItemEditText;
constexpr uint8_t S = kItemStaticText;
constexpr uint8_t L = kItemListBox;
constexpr uint8_t P = kItemPopup;
constexpr uint8_t U = kItemUserPane;
constexpr uint32_t s = kControlSorted;
} // namespace

const DialogRow DialogTable[] = {
    {54439, 1001}, // "Edit Route Pass"
    {54117, 1000}, // "Manual Route Strategy"
    {54871, 1003}, // "Edit Layer Strategy"
    {50305, 1019}, // "System Grids"
    {63101, 1006}, // "Design Rules"
    {54719, 1007}, // "Sweep Edit"
    {54541, 1008}, // "Edit Spacing"
    {56903, 1009}, // "Add/Edit thrucode (layer)"
    {57402, 1010}, // "Add/Edit Component"
    {57646, 1011}, // "Edit Obstacle"
    {57200, 1012}, // "Edit Layer"
    {57905, 1013}, // "Display Units"
    {56315, 1014}, // "Track Width"
    {56355, 1015}, // "Via Selection"
    {57759, 1016}, // "Find Coordinate or Component Name"
    {50362, 1017}, // "Find and Select Item"
    {63105, 1018}, // "DFM Rules"
    {64571, 1020}, // "Assign Via"
    {50307, 1021}, // "Backup Settings"
    {57502, 1005}, // "Add/Edit Net"
    // Draw Layer (the layer to draw by name or number)
    {57704, 1070}, // "Draw Layer"
    // The placement tool's dialogs.
    {52510, 1060}, // "Select Next"
    {57059, 1061}, // "Component Selection Criteria"
    {34830, 1062}, // "Select Data Window"
    {34833, 1063}, // "Select Strategy Window"
    {34850, 1064}, // "Select Graphic Window"
    // The editing dialogs beyond the verbatim rows.
    {63103, 1080}, // "Test Point Rules"
    {59101, 1081}, // "Print View"
    {64480, 1082}, // "Footprint Selection"
    {57650, 1083}, // "Comp/Footprint Attachment"
    {57250, 1084}, // "Jumper Lengths"
    {57802, 1085}, // "Text Edit"
    {0, 0},
};

const ControlRow ControlTable[] = {
    // Edit Route Pass, Manual Route Strategy (1001, 1000)
    {55295, 3, P, 0},  // "Type"
    {55250, 5, C, 0},  // "Enabled"
    {55297, 6, C, 0},  // "Done"
    {55285, 8, C, 0},  // "Partial   "
    {55280, 9, C, 0},  // "Fast      "
    {55210, 11, B, 0}, // " Via Cost:    "
    {55220, 17, B, 0}, // " Route Limit: "
    {55230, 20, B, 0}, // " Attempts:    "
    {55240, 14, B, 0}, // " Retry Cost:  "
    // Edit Layer Strategy (1003)
    {54810, 3, C, 0},  // "&Routing Enabled"
    {54820, 4, B, 0},  // "       &Layer Cost:"
    {54830, 10, B, 0}, // "&Primary Direction:"
    {54840, 16, B, 0}, // "     &Between Pins:"
    // Add/Edit Net (1005)
    {57510, 0, S, 0},  // "Net Name "
    {57520, 0, E, 0},  // "Net Attributes"
    {57525, 6, C, 0},  // "Retry Enabled  "
    {57530, 3, C, 0},  // "Routing Enabled"
    {57535, 4, C, 0},  // "Share Enabled  "
    {57540, 5, C, 0},  // "Shove Enabled  "
    {57545, 7, C, 0},  // "Highlight      "
    {57543, 16, P, 0}, // "  Net reconn..  "
    {57580, 9, E, s},  // "Con Width"
    {57570, 11, E, s}, // "Min Width"
    {57585, 13, E, s}, // "Max Width"
    {57515, 18, B, 0}, // "Weight"
    {57533, 24, U, 0}, // "  Net levels..  "
    // System Grids (1019)
    {50320, 3, E, 0},  // "Routing grid:     "
    {50330, 6, E, 0},  // "Via grid:         "
    {50390, 11, E, 0}, // "Detail grid [X,Y]:"
    {50380, 9, E, 0},  // "Place grid [X,Y]: "
    {50370, 13, E, 0}, // "Dot grid [X,Y]:   "
    {50340, 5, C, 0},  // "Allow off-grid routing"
    {50310, 8, C, 0},  // "Use all via types     "
    // Design Rules (1006)
    {63143, 3, C, 0}, // "Net Rule Violations  "
    {63125, 4, C, 0}, // "Via Location Errors  "
    {63128, 5, C, 0}, // "Copper Continuity    "
    {63131, 6, C, 0}, // "SMT &Dispersion      "
    {63140, 7, C, 0}, // "Pad Exit Errors      "
    // Sweep Edit (1007)
    {54700, 3, E, 0},  // "Sweep Name:  "
    {54738, 5, P, 0},  // "Sweep Direction"
    {54752, 7, P, 0},  // "Diagonal Routing"
    {54742, 9, E, 0},  // "X:  "
    {54744, 11, E, 0}, // "Y:  "
    {54748, 14, E, 0}, // "X:  "
    {54750, 16, E, 0}, // "Y:  "
    // Edit Spacing (1008)
    {54510, 3, E, s},  // "Track to Track Spacing "
    {54515, 5, E, s},  // "Track to Via Spacing   "
    {54520, 7, E, s},  // "Track to Pad Spacing   "
    {54525, 9, E, s},  // "Via to Via Spacing     "
    {54530, 11, E, s}, // "Via to Pad Spacing     "
    {54535, 13, E, s}, // "Pad to Pad Spacing     "
    // Add/Edit thrucode (1009)
    {56907, 5, C, 0},  // "Non-Plated        "
    {56910, 3, P, 0},  // "Pad Shape"
    {56920, 8, E, s},  // "Pad &Height:"
    {56930, 6, E, s},  // "Pad &Width: "
    {56940, 10, E, s}, // "&X Offset:  "
    {56950, 12, E, s}, // "&Y Offset:  "
    // Add/Edit Component (1010)
    {57460, 3, C, 0}, // "Routing Enabled"
    // Edit Obstacle (1011)
    {57611, 3, E, 0}, // "Obstacle name"
    {57621, 7, E, 0}, // "Obstacle width"
    {57631, 9, P, 0}, // "Obstacle layer"
    {57602, 5, P, 0}, // "Obstacle Type "
    // Edit Layer (1012)
    {57212, 3, E, 0}, // "Layer Name    "
    {57216, 5, E, 0}, // "Layer NickName"
    {57228, 7, P, 0}, // "Layer Type   "
    // Display Units (1013)
    {57919, 3, P, 0}, // (no label)
    {57960, 5, E, 0}, // "Precision"
    // Track Width (1014)
    {56320, 3, E, 0}, // "New Width:"
    {56330, 5, R, 0}, // "Segment"
    {56335, 6, R, 0}, // "Connection"
    {56340, 7, R, 0}, // "Net"
    // Via Selection (1015)
    {56358, 3, P, 0}, // "Select Via Type"
    // Find Coordinate or Component Name (1016)
    {57705, 3, E, 0}, // "Item Name:"
    // Find and Select Item (1017)
    {50301, 3, E, 0}, // "Item name: "
    // DFM Rules (1018)
    {63185, 3, C, 0}, // "Any-Angle optimization     "
    {63170, 4, C, 0}, // "Mitre all 90 degree corners"
    {63173, 5, C, 0}, // "Remove extra corners       "
    {63176, 6, C, 0}, // "Clean copper share         "
    {63179, 7, C, 0}, // "Fix acute angles           "
    {63188, 8, C, 0}, // "Clean pad exits            "
    {63182, 9, C, 0}, // "Override locked segs       "
    // Assign Via (1020)
    {64590, 3, L, 0}, // "Assign Via"
    // Backup Settings (1021)
    {50317, 3, E, 0}, // "Backup time (in minutes) "
    {50337, 6, C, 0}, // "Backup after each sweep  "
    // Draw Layer (1070)
    {57714, 3, E, 0}, // "Layer Name:"
    // The placement tool's dialogs.
    // Select Next (1060): the count, the name field, the candidates
    {52519, 3, S, 0}, // "%d Components"
    {52561, 5, E, 0}, // "Component name"
    {52571, 6, R, 0},
    {52572, 7, R, 0},
    {52573, 8, R, 0},
    {52574, 9, R, 0},
    {52575, 10, R, 0},
    {52576, 11, R, 0},
    {52577, 12, R, 0},
    {52578, 13, R, 0},
    {52579, 14, R, 0},
    {52580, 15, R, 0},
    {52581, 16, R, 0},
    {52582, 17, R, 0},
    {52583, 18, R, 0},
    {52584, 19, R, 0},
    {52585, 20, R, 0},
    {52586, 21, R, 0},
    {52587, 22, R, 0},
    {52588, 23, R, 0},
    {52589, 24, R, 0},
    {52590, 25, R, 0},
    {52591, 26, R, 0},
    {52592, 27, R, 0},
    {52593, 28, R, 0},
    {52594, 29, R, 0},
    {52595, 30, R, 0},
    {52596, 31, R, 0},
    {52597, 32, R, 0},
    {52598, 33, R, 0},
    {52599, 34, R, 0},
    {52600, 35, R, 0},
    // Component Selection Criteria (1061)
    {57001, 3, E, 0},  // "Comp Name"
    {57011, 5, E, 0},  // "Footprint Name"
    {57021, 7, E, 0},  // "Minimum Pins"
    {57031, 9, E, 0},  // "Maximum Pins"
    {57041, 11, C, 0}, // "Only Unplaced"
    {57051, 12, C, 0}, // "Clear lock flag"
    // Select Data, Strategy and Graphic Window (1062, 1063, 1064): the
    // group and one radio button per view command
    {34810, 3, S, 0}, // "Window Type"
    {30830, 4, R, 0},
    {30842, 5, R, 0},
    {30844, 6, R, 0},
    {30846, 7, R, 0},
    {30848, 8, R, 0},
    {30850, 9, R, 0},
    {30852, 10, R, 0},
    {30854, 11, R, 0},
    {30874, 12, R, 0},
    {30858, 4, R, 0},
    {30862, 5, R, 0},
    {30864, 6, R, 0},
    {30866, 7, R, 0},
    {30868, 8, R, 0},
    {30834, 4, R, 0},
    // The editing dialogs beyond the verbatim rows. Push-button rows carry
    // item numbers no other dialog's push button has: the filter finds a
    // hit's row by its item number.
    // Test Point Rules (1080)
    {63150, 3, C, 0}, // "Generate test points from vias      "
    {63152, 4, C, 0}, // "Test points allowed under components"
    {63154, 5, C, 0}, // "Thru-hole pins valid as test points "
    {63156, 6, E, 0}, // "Test Point Pitch "
    // Print View (1081)
    {59110, 3, R, 0},  // "Screen Plot"
    {59112, 4, R, 0},  // "Scaled Plot"
    {59114, 5, E, 0},  // "Plot Title      "
    {59116, 7, E, 0},  // "Plotting Ratio  "
    {59118, 10, K, 0}, // "Device Setup... "
    // Footprint Selection (1082)
    {64482, 3, L, 0}, // "Select New Footprint"
    // Comp/Footprint Attachment (1083)
    {57652, 3, R, 0},  // "None               "
    {57653, 4, R, 0},  // "Attach to Component"
    {57654, 5, R, 0},  // "Attach to Footprint"
    {57656, 6, E, 0},  // "Component name "
    {57658, 8, R, 0},  // "None               "
    {57659, 9, R, 0},  // "Attach to pin      "
    {57660, 10, E, 0}, // "Pin name       "
    // Jumper Lengths (1084)
    {57252, 3, E, 0},  // "Jumper Designator Prefix"
    {57254, 5, R, 0},  // "Horizontal or Vertical"
    {57255, 6, R, 0},  // "Horizontal Only       "
    {57256, 7, R, 0},  // "Vertical Only         "
    {57261, 10, E, 0}, // "Jumper 1: Length"
    {57271, 12, E, 0}, // "Footprint"
    {57262, 14, E, 0}, // "Jumper 2: Length"
    {57272, 16, E, 0}, // "Footprint"
    {57263, 18, E, 0}, // "Jumper 3: Length"
    {57273, 20, E, 0}, // "Footprint"
    {57264, 22, E, 0}, // "Jumper 4: Length"
    {57274, 24, E, 0}, // "Footprint"
    {57265, 26, E, 0}, // "Jumper 5: Length"
    {57275, 28, E, 0}, // "Footprint"
    // Text Edit (1085)
    {57810, 3, E, 0},  // "Text String"
    {57812, 5, S, 0},  // "Type of Text"
    {57814, 6, R, 0},  // "Static          "
    {57815, 7, R, 0},  // "Comp Name       "
    {57816, 8, R, 0},  // "Footprint Name  "
    {57817, 9, R, 0},  // "Package Name    "
    {57818, 10, R, 0}, // "Pin Name        "
    {57819, 11, R, 0}, // "Comp Detail     "
    {57820, 12, R, 0}, // "Footprint Detail"
    {57822, 13, E, 0}, // "Line Width "
    {57824, 15, E, 0}, // "Text Height"
    {57826, 17, E, 0}, // "Radius     "
    {57828, 19, E, 0}, // "Rotation   "
    {57830, 21, E, 0}, // "Char Rot   "
    {57832, 23, E, 0}, // "Char Aspect"
    {57834, 25, C, 0}, // "Mirrored"
    {57836, 26, E, 0}, // "Layer   "
    {57838, 40, K, 0}, // "Comp Attachment.."
    // Add/Edit Component (1010): name (one key per caption), position, rotation
    {57410, 5, E, 0},  // "Edit Component"
    {57412, 5, E, 0},  // "Add Component"
    {57420, 7, E, 0},  // "         X"
    {57422, 9, E, 0},  // "         Y"
    {57424, 11, E, 0}, // "  Rotation"
    // Edit Obstacle (1011)
    {57641, 11, E, 0}, // "Net attachment ("-" for none):"
    {57643, 13, K, 0}, // "Comp attachment.."
    // Edit Layer (1012)
    {57230, 9, K, 0}, // "  Jumper Attributes..  "
    {0, 0, 0, 0},
};

int16_t DlgFindTemplate(int32_t key) {
    for (const DialogRow* row = DialogTable; row->key != 0; ++row)
        if (row->key == key) return row->templateNumber;
    return 0;
}

ControlRow DlgFindItem(int32_t key, bool* found) {
    for (const ControlRow* row = ControlTable; row->key != 0; ++row) {
        if (row->key == key) {
            if (found) *found = true;
            return *row;
        }
    }
    if (found) *found = false;
    return ControlRow{0, 0, 0, 0};
}

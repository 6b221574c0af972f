// What an installation's journal level must not do beyond the rule
// check's spacing tests, so that copper the router commits passes the full
// rule check: leave an end of a connection it changed leaving its pad
// badly where that end left it well (or was not routed) before the level,
// or put copper where the loaded object map cannot show its neighbours
// (beyond the maze extent, less the copper's half width and the layer's
// largest clearance), which no check of the level could measure.
#pragma once

// True when every connection the open level changed keeps both rules.
bool LevelKeepsInstallRules();

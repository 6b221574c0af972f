// Words the application shell shares with the tools that reach it through
// seams of their own (the placement tool's host): the component tool's
// state, the dialog layer's handler codes and its button styles. No
// dependencies, so that a tool can take them without the shell's headers.
#pragma once
#include <cstdint>

enum : int32_t {
    kToolComponent = 30404,
};

// Handler codes: OK pressed (nonzero accepts), Cancel pressed (result
// ignored), a push-button row hit (with its key), initialise the items.
enum : int32_t {
    kDlgCodeOk = 1,
    kDlgCodeCancel = 2,
    kDlgCodeButton = 3,
    kDlgCodeInit = 4,
};

// Button styles (plain values, so that a style takes the dialog layer's
// flags with |).
constexpr uint32_t kDlgStylePush = 1;
constexpr uint32_t kDlgStylePushDefault = 2;
constexpr uint32_t kDlgStyleCheckBox = 4;
constexpr uint32_t kDlgStyleRadio = 8;

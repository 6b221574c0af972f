// The alert, the two confirmations, the abort-key poll and the beep of the
// dialog layer. The program's bodies of the core's AlertMessage,
// ConfirmMessage, UserAbort, UserAbortReset and UBeep forward here.
//
// Guarantees: quiet mode (an "Auto" run works) never blocks: the alert is
// dropped and both confirmations answer yes without a window. The abort
// latch, once set by an Esc press while the application is in front,
// stays set until DlgUserAbortReset.
#pragma once
#include <cstdint>

// The information box; its answer, 0 in quiet mode.
int32_t DlgAlertMessage(const char* text);
// OK/Cancel on template 1002; 1 for OK.
int32_t DlgConfirmMessage(const char* text);
// Yes/No on template 1002; 1 for Yes. Queued window events are processed
// after it so that the uncovered windows repaint.
int32_t ConfirmYesNo(const char* text);
// The latch after polling Esc (only while the application is in front).
bool DlgUserAbort();
void DlgUserAbortReset();
void DlgBeep();

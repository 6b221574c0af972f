// A command the user chose (a menu choice, a command key, a mouse or key
// event of a shell window; never a posted, sent or broadcast command) is
// carried out with quiet mode off: while a run works in the background,
// the user's own "Erase Log..." or "De&lete" asks before data goes, and a
// failed save is reported. Quiet mode comes back afterwards only while the
// run is still there (an idle task or a ToolEventHook installed).
#pragma once

class UserCommandScope {
  public:
    UserCommandScope();
    ~UserCommandScope();
    UserCommandScope(const UserCommandScope&) = delete;
    UserCommandScope& operator=(const UserCommandScope&) = delete;

  private:
    bool wasQuiet_;
};

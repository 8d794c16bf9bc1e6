// moxShellEdit: the single-line edit of the shell forms.
#pragma once

#include "moxStdCtrls.h"

// A single-line edit whose height comes from TmoxShellUI::AutoSizeEdit, not from its font.
class TmoxShellEdit : public TmoxEdit {
public:
  explicit TmoxShellEdit(TmoxComponent *AOwner);
};

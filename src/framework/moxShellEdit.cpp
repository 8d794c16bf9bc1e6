/*
 * Builds an edit whose automatic sizing is off from construction on.
 */
#include "moxShellEdit.h"

TmoxShellEdit::TmoxShellEdit(TmoxComponent *AOwner) : TmoxEdit(AOwner) { SetAutoSize(false); }
